import { expect, it } from "vitest";
import { categoryLabel, kindLabel } from "./itemView";

it.each([
  ["financial", "Financial"],
  ["integrations", "Integrations"],
  ["tax-documents", "Tax Documents"],
  ["personal", "Personal"],
])("category %s reads %s", (key, label) => {
  expect(categoryLabel(key)).toBe(label);
});

it.each([
  ["credential", "CRED"],
  ["secret", "SECRET"],
  ["image", "IMAGE"],
])("kind %s reads %s", (kind, label) => {
  expect(kindLabel(kind)).toBe(label);
});
