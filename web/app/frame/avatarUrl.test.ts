import { describe, expect, it } from "vitest";
import { resolveAvatarUrl } from "./avatarUrl";

const base = "https://api.velto.app";

describe("resolveAvatarUrl", () => {
  it.each([
    ["a path under /avatars/", "/avatars/u1.png?v=3", "https://api.velto.app/avatars/u1.png?v=3"],
    ["another origin's /avatars/ path", "http://127.0.0.1:8686/avatars/u1.png", "https://api.velto.app/avatars/u1.png"],
    ["a provider's picture", "https://lh3.example.com/photo.jpg", "https://lh3.example.com/photo.jpg"],
    ["a path that only mentions avatars", "/img/avatars/u1.png", "/img/avatars/u1.png"],
    ["empty", "", null],
    ["blank", "  ", null],
    ["missing", null, null],
  ])("%s", (_case, image, expected) => {
    expect(resolveAvatarUrl(image, base)).toBe(expected);
  });
});
