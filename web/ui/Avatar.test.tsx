import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { Avatar } from "./Avatar";

afterEach(cleanup);

describe("Avatar", () => {
  it("falls back to initials, named for the person, when the picture fails", () => {
    render(<Avatar name="Ada Lovelace" src="https://img.example/ada.png" />);
    const picture = screen.getByRole("img", { name: "Ada Lovelace" });
    expect(picture.tagName).toBe("IMG");
    fireEvent.error(picture);
    const fallback = screen.getByRole("img", { name: "Ada Lovelace" });
    expect(fallback.tagName).toBe("SPAN");
    expect(fallback.textContent).toBe("AL");
  });

  it("tries a new picture after the previous one failed", () => {
    const { rerender } = render(<Avatar name="Ada" src="https://img.example/old.png" />);
    fireEvent.error(screen.getByRole("img"));
    rerender(<Avatar name="Ada" src="https://img.example/new.png" />);
    expect(screen.getByRole("img").getAttribute("src")).toBe("https://img.example/new.png");
  });
});
