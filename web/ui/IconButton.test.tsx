import { cleanup, render, screen } from "@testing-library/react";
import { Trash2 } from "lucide-react";
import { afterEach, describe, expect, it } from "vitest";
import { IconButton } from "./IconButton";

afterEach(cleanup);

// An icon-only button without a label does not compile.
// @ts-expect-error `label` is required
export const unlabelled = <IconButton icon={<Trash2 />} />;

describe("IconButton", () => {
  it("is named by its label, with the icon hidden, even outside a TooltipProvider", () => {
    render(<IconButton label="Delete note" icon={<Trash2 data-testid="icon" />} />);
    const button = screen.getByRole("button", { name: "Delete note" });
    expect(button.querySelector("[aria-hidden='true']")?.contains(screen.getByTestId("icon"))).toBe(true);
  });
});
