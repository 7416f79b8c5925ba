// "Sign out" in the navigation. signOut tells the user itself when part of it failed; the
// device is cleared either way.
import { useQueryClient } from "@tanstack/react-query";
import { LogOut } from "lucide-react";
import { useState } from "react";
import { IconButton } from "../ui";
import { signOut } from "./signOut";

export function SignOutButton() {
  const queryClient = useQueryClient();
  const [signingOut, setSigningOut] = useState(false);
  return (
    <IconButton
      label="Sign out"
      icon={<LogOut />}
      disabled={signingOut}
      onClick={() => {
        setSigningOut(true);
        void signOut(queryClient)
          .catch(() => undefined)
          .finally(() => setSigningOut(false));
      }}
    />
  );
}
