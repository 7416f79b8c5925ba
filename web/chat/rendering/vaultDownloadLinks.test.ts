import { describe, expect, it } from "vitest";
import { jwt } from "../../platform/testing/fakeFetch";
import { vaultItemIdOf } from "./vaultDownloadLinks";

const ITEM = "01HZX3K4M5N6P7Q8R9S0T1V2W3";
const link = (token: string) => `https://api.example/api/agent/deliverables/vault-download?token=${token}`;

describe("vaultItemIdOf", () => {
  it.each([
    ["a token naming an item", link(jwt({ item_id: ITEM })), ITEM],
    ["an id in lower case", link(jwt({ item_id: ITEM.toLowerCase() })), ITEM.toLowerCase()],
    ["an id with a letter outside the alphabet (U)", link(jwt({ item_id: "01HZX3K4M5N6P7Q8R9S0T1V2WU" })), null],
    ["an id one character short", link(jwt({ item_id: ITEM.slice(1) })), null],
    ["an id that is a number", link(jwt({ item_id: 42 })), null],
    ["no item id", link(jwt({ file: "x" })), null],
    ["a payload that is not JSON", link("aaa.bm90IGpzb24.ccc"), null],
    ["a payload that is not base64", link("aaa.%%%.ccc"), null],
    ["no token", "https://api.example/api/agent/deliverables/vault-download?x=1", null],
    ["not an address", "vault-download?token=x", null],
  ])("%s", (_name, url, expected) => {
    expect(vaultItemIdOf(url)).toBe(expected);
  });
});
