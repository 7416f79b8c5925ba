// Shared by the rendering tests: a seeded generator (a failing case can be replayed from its
// seed) and markup compared the way it is seen.

export function seededRandom(seed: number): () => number {
  let state = seed;
  return () => {
    state = (state + 0x6d2b79f5) | 0;
    let value = Math.imul(state ^ (state >>> 15), 1 | state);
    value = (value + Math.imul(value ^ (value >>> 7), 61 | value)) ^ value;
    return ((value ^ (value >>> 14)) >>> 0) / 4294967296;
  };
}

/**
 * Markup with the line breaks between top-level elements reduced to what shows: a text drawn
 * block by block has one between any two blocks, even where a block draws nothing.
 */
export function withoutTopLevelLineBreaks(html: string): string {
  const template = document.createElement("template");
  template.innerHTML = html;
  template.content.normalize();
  for (const node of [...template.content.childNodes]) {
    if (node.nodeType !== Node.TEXT_NODE) continue;
    // Raw HTML shown as text sits at the top level too, and takes up the line break after it.
    node.textContent = (node.textContent ?? "").replace(/^\n+|\n+$/g, "").replace(/\n+/g, "\n");
    if (node.textContent === "") node.remove();
  }
  return template.innerHTML;
}
