// Which ways besides e-mail this device offers. The desktop shell offers none (its web view
// has no platform passkeys and providers cannot come back into it); phones run Google and
// Apple through the system browser; a browser asks the service which providers it has and
// adds passkeys.
import { useEffect, useState } from "react";
import { isDesktopShell } from "../../../platform/shell/native";
import { detectPlatform } from "../../../platform/shell/detectPlatform";
import type { Platform } from "../../../platform/types";
import { callAuth } from "../../../account/authClient";

export interface SignInChoices {
  platform: Platform;
  google: boolean;
  apple: boolean;
  passkey: boolean;
}

export function useSignInChoices(): SignInChoices {
  const [platform, setPlatform] = useState<Platform>(() => (isDesktopShell() ? "desktop" : "web"));
  const [providers, setProviders] = useState({ google: false, apple: false });

  useEffect(() => {
    let current = true;
    void detectPlatform().then((detected) => current && setPlatform(detected));
    return () => {
      current = false;
    };
  }, []);

  useEffect(() => {
    if (platform === "desktop") return;
    let current = true;
    void callAuth<{ google?: unknown; apple?: unknown }>("/sign-in-methods").then(({ data }) => {
      if (current && data) setProviders({ google: data.google === true, apple: data.apple === true });
    });
    return () => {
      current = false;
    };
  }, [platform]);

  if (platform === "desktop") return { platform, google: false, apple: false, passkey: false };
  return { platform, ...providers, passkey: platform === "web" };
}
