// The profile calls of the sign-in API. Plain requests with the sign-in options: the reply is
// the result itself, and a refusal carries its sentence in `message`.
import { authRequestOptions } from "../../platform/http/authSession";
import { authBaseUrl } from "../../platform/endpoints";
import { UNREACHABLE } from "../../platform/errors/friendlyError";
import { reachOrFail, RequestError } from "../../platform/errors/requestError";
import type { Profile, ProfileList } from "./types";

/** `serviceMessage`: a refusal's own sentence is shown instead of `failureText` when it has one. */
async function profileCall<T>(path: string, init: RequestInit, failureText: string, serviceMessage = false): Promise<T> {
  const url = `${authBaseUrl()}/api/auth${path}`;
  const headers = new Headers(init.headers);
  headers.set("Content-Type", "application/json");
  const response = await reachOrFail(() => fetch(url, authRequestOptions({ ...init, headers }, url)), UNREACHABLE.signIn);
  const body = await response.json().catch(() => null);
  if (!response.ok) {
    const message = serviceMessage && typeof body?.message === "string" && body.message.trim() ? body.message : failureText;
    throw new RequestError(message, response.status, typeof body?.code === "string" ? body.code : undefined);
  }
  return body as T;
}

function profileOf(reply: { profile?: Profile } | null, failureText: string): Profile {
  if (!reply?.profile?.id) throw new RequestError(failureText, 200);
  return reply.profile;
}

export async function fetchProfiles(): Promise<ProfileList> {
  const reply = await profileCall<Partial<ProfileList>>("/profiles", { method: "GET" }, "Failed to load profiles");
  if (!Array.isArray(reply?.profiles)) throw new RequestError("Failed to load profiles", 200);
  return { profiles: reply.profiles, activeProfileId: reply.activeProfileId ?? null };
}

export async function postCreateProfile(name: string): Promise<Profile> {
  const text = "Failed to create profile";
  return profileOf(await profileCall("/profiles", { method: "POST", body: JSON.stringify({ name }) }, text, true), text);
}

export async function postSwitchProfile(profileId: string): Promise<Profile> {
  const text = "Failed to switch profile";
  return profileOf(await profileCall("/profiles/switch", { method: "POST", body: JSON.stringify({ profileId }) }, text), text);
}

export async function patchProfileName(id: string, name: string): Promise<Profile> {
  const text = "Failed to rename profile";
  const path = `/profiles/${encodeURIComponent(id)}`;
  return profileOf(await profileCall(path, { method: "PATCH", body: JSON.stringify({ name }) }, text), text);
}

export async function postProfileOnboarded(id: string): Promise<Profile> {
  const text = "Failed to complete onboarding";
  const path = `/profiles/${encodeURIComponent(id)}/onboarded`;
  return profileOf(await profileCall(path, { method: "POST" }, text), text);
}
