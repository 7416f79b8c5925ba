import { describe, expect, test } from "vitest";
import { attachmentBlock } from "../messageContent";
import { cleanUserMessage } from "./cleanUserMessage";

const trip = { itemId: "01HAAA", name: "Trip plan.pdf", kind: "file" };
const odd = { itemId: "01HBBB", name: "Notes kind=draft", kind: "note" };

const rows: { name: string; content: string; text: string; attachments?: unknown[] }[] = [
  { name: "plain text is trimmed", content: "  Hello there \n", text: "Hello there" },
  {
    name: "an inbound envelope at the end leaves only the body",
    content: "From: +15550100 (Sam)\n<inbound_message>\nRunning late, start without me\n</inbound_message>\n  \n",
    text: "Running late, start without me",
  },
  {
    name: "an envelope followed by more text is left as it is",
    content: "From: Sam\n<inbound_message>\nhi\n</inbound_message>\nand then more",
    text: "From: Sam\n<inbound_message>\nhi\n</inbound_message>\nand then more",
  },
  {
    name: "a leading vault-context block is removed through its [User message] line",
    content: "[Velto vault context: 2 items]\n- Trip plan\n- Budget\n[User message]\nWhat did we decide?",
    text: "What did we decide?",
  },
  {
    name: "vault context after the start is the user's own text",
    content: "Quote: [Velto vault context]\n[User message]\nok",
    text: "Quote: [Velto vault context]\n[User message]\nok",
  },
  {
    name: "the attachment block before the text gives the attachments",
    content: `${attachmentBlock([trip])}\n\nSummarise this`,
    text: "Summarise this",
    attachments: [trip],
  },
  {
    name: "a name holding ' kind=' ends at the last one",
    content: `${attachmentBlock([odd])}\n\nRead it`,
    text: "Read it",
    attachments: [odd],
  },
  {
    name: "a run of two system blocks, one or two line breaks apart",
    content: `[System: The user is on the home screen.]\n${attachmentBlock([trip])}\n\nGo`,
    text: "Go",
    attachments: [trip],
  },
  {
    name: "a system block after the user's text is not an attachment block",
    content: `Look at this\n\n${attachmentBlock([trip])}`,
    text: `Look at this\n\n${attachmentBlock([trip])}`,
  },
  {
    name: "an unclosed system block stays text",
    content: "[System: never closed\n- item_id=01HAAA name=x kind=file",
    text: "[System: never closed\n- item_id=01HAAA name=x kind=file",
  },
  {
    name: "envelope, vault context and attachment block together",
    content: `From: Sam\n<inbound_message>\n[Velto vault context]\n[User message]\n${attachmentBlock([trip])}\n\nPlease check\n</inbound_message>`,
    text: "Please check",
    attachments: [trip],
  },
];

describe("cleanUserMessage", () => {
  test.each(rows)("$name", ({ content, text, attachments = [] }) => {
    expect(cleanUserMessage(content)).toEqual({ text, attachments });
  });
});
