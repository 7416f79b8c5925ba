import { cleanup, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { MarkdownText } from "./MarkdownText";

afterEach(cleanup);

describe("MarkdownText", () => {
  it("applies the reply's link, image and raw HTML rules to other Markdown", () => {
    const { container } = render(
      <MarkdownText text={'[run](javascript:alert(1)) ![pixel](https://t.example/p.gif) <img src=x onerror="alert(1)">'} />,
    );
    expect(container.querySelector("a, img, button")).toBeNull();
    expect(container.textContent).toContain("run");
    expect(container.textContent).toContain("pixel");
    expect(container.textContent).toContain("<img src=x");
  });

  it("folds long code and draws the muted form small", () => {
    const body = Array.from({ length: 9 }, (_, index) => `row ${index}`).join("\n");
    const { container } = render(<MarkdownText text={`Summary\n\n\`\`\`csv\n${body}\n\`\`\``} muted />);
    expect(screen.getByRole("button", { name: /CSV\s*9 lines/ })).toBeTruthy();
    expect(container.firstElementChild?.className).toContain("text-xs");
  });
});
