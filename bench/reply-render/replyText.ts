// A long agent reply of the usual mix: headings, paragraphs with emphasis, code spans and
// links, lists, tables, short code blocks (drawn highlighted) and long ones (drawn folded).
// The same text every run, so figures from two runs compare.

function section(index: number): string {
  const rows = Array.from({ length: 5 }, (_, row) => `| item ${index}.${row} | ${row * 17 + index} | ${row % 2 ? "ready" : "**pending**"} |`);
  const longBody = Array.from({ length: 20 }, (_, line) => `    total_${line} = compute(values[${line}], factor=${index}) * ${line + 1}`);
  return [
    `## Part ${index}: findings\n\n`,
    `The run for batch ${index} finished with **${index * 3} records** updated and *no* conflicts. `,
    `Each record went through \`normalise()\` and then \`store.write()\`; see [the log](https://logs.example.com/run/${index}) `,
    `for the details. Nothing else changed, and the next batch starts once this one is confirmed by the reviewer.\n\n`,
    `- checked the schema of table \`orders_${index}\`\n- rebuilt the index\n- compared the totals with **last week**\n- wrote the summary\n\n`,
    `| Name | Count | State |\n|---|---:|---|\n${rows.join("\n")}\n\n`,
    "```ts\n",
    `export function totalFor(batch: number): number {\n  const rows = load(batch);\n  return rows.reduce((sum, row) => sum + row.amount * ${index}, 0);\n}\n`,
    "```\n\n",
    "```python\n",
    `def summarise(values):\n${longBody.join("\n")}\n    return total_0\n`,
    "```\n\n",
    `> Note: batch ${index} used the *cached* rates.\n\n`,
  ].join("");
}

export function benchReply(length: number): string {
  let text = "";
  for (let index = 1; text.length < length; index++) text += section(index);
  return text;
}
