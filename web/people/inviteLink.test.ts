// @vitest-environment happy-dom
import { beforeEach, describe, expect, test } from "vitest";
import { addressWithoutInvite, inviteToken, invitesChecked, markInvitesChecked, shouldAcceptInvites } from "./inviteLink";

beforeEach(() => localStorage.clear());

describe("invite links", () => {
  test.each([
    ["?invite=abc", "abc"],
    ["?x=1&invite=abc", "abc"],
    ["?invite=", null],
    ["?invite=%20%20", null],
    ["", null],
  ])("token in %j", (search, token) => {
    expect(inviteToken(search)).toBe(token);
  });

  test.each([
    { token: "abc", checked: true, asks: true },
    { token: "abc", checked: false, asks: true },
    { token: null, checked: false, asks: true },
    { token: null, checked: true, asks: false },
  ])("token $token, checked $checked: asks $asks", ({ token, checked, asks }) => {
    expect(shouldAcceptInvites(token, checked)).toBe(asks);
  });

  test.each([
    ["http://127.0.0.1:8687/?invite=abc", "/"],
    ["http://127.0.0.1:8687/?invite=abc#/people", "/#/people"],
    ["http://127.0.0.1:8687/app/?ref=mail&invite=abc&x=2#/", "/app/?ref=mail&x=2#/"],
  ])("%s loses its token", (href, address) => {
    expect(addressWithoutInvite(href)).toBe(address);
  });

  test("the checked mark is kept per profile", () => {
    markInvitesChecked("p1");
    expect(localStorage.getItem("velto:invites-checked:p1")).toBe("1");
    expect(invitesChecked("p1")).toBe(true);
    expect(invitesChecked("p2")).toBe(false);
  });
});
