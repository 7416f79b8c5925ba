// The links a phone opened the app with. The phone shell keeps them from launch until the
// page asks (the page may start well after the link arrived) and answers the native command
// "launch_links" with a list of address texts: the link that launched the app, and on iOS
// also the link of the home-screen widget that was tapped. Each is handed over once. The
// desktop shell has no such command; a shell that does not answer it simply has no links.
import { invokeNative } from "../../platform/shell/native";

export async function readLaunchLinks(): Promise<string[]> {
  try {
    const links = await invokeNative("launch_links");
    return Array.isArray(links) ? links.filter((link): link is string => typeof link === "string") : [];
  } catch {
    return [];
  }
}
