// The one keyboard-focus look of the kit: a ring in the palette's `ring` colour, shown only
// for keyboard focus so mouse clicks do not leave outlines behind.
export const focusRing =
  "outline-none focus-visible:ring-2 focus-visible:ring-ring focus-visible:ring-offset-2 focus-visible:ring-offset-background";
