// The one button an empty or error state may offer ("New workflow", "Try again").
export interface StateAction {
  label: string;
  onClick(): void;
  /** The action runs: the button is disabled and says `busyLabel`. */
  busy?: boolean;
  busyLabel?: string;
}
