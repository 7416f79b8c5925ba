/*
 * Supplies the built-in scenarios as one JSON text, compiled into the program. Each entry pairs a
 * trigger phrase with a list of timed steps, and the steps cover spending limits, failed turns,
 * withdrawn text, unreadable frames, early stops and closed sockets. Nothing is parsed or checked
 * here, so a mistake in the text shows up only when the JSON is read at run time.
 */
#include "agent/builtin_scenarios.h"

namespace velto::agent {

// Returns a pointer to a string literal, which lives as long as the program; callers must not free
// it.
const char* builtin_scenarios_json() {
  // Every step has a delay_ms and exactly one of three forms: "event" holds a JSON event, "raw"
  // holds text for a frame that need not be valid JSON, and "close" holds a socket close code,
  // with a "reason" in all but the 1006 case. Most entries end in a "done" or "error" event or in
  // a close. The 1006 entry is different: its steps continue after the close and reach "done", so
  // it describes a reply that outlives the connection. The "$in:" values are ordinary strings at
  // this point; nothing in this function replaces them.
  return R"json([
  { "trigger": "scenario: usage limit", "events": [
    { "delay_ms": 20, "event": { "type": "reasoning_delta", "content": "Checking the account's limits." } },
    { "delay_ms": 20, "event": { "type": "error", "code": "spend_limit_reached", "limit": "daily_spend_usd",
        "resets_at": "$in:3600", "message": "This account reached its 24-hour spending limit." } } ] },
  { "trigger": "scenario: monthly limit", "events": [
    { "delay_ms": 20, "event": { "type": "error", "code": "spend_limit_reached", "limit": "monthly_spend_usd",
        "resets_at": "$in:864000", "message": "This account reached its 30-day spending limit." } } ] },
  { "trigger": "scenario: turn failed", "events": [
    { "delay_ms": 20, "event": { "type": "chunk", "content": "Let me look" } },
    { "delay_ms": 20, "event": { "type": "error", "code": "TURN_FAILED", "message": "Velto could not finish that reply." } } ] },
  { "trigger": "scenario: upstream unavailable", "events": [
    { "delay_ms": 20, "event": { "type": "error", "code": "UPSTREAM_UNAVAILABLE", "message": "Velto's model is not answering right now." } } ] },
  { "trigger": "scenario: session unavailable", "events": [
    { "delay_ms": 20, "event": { "type": "error", "code": "SESSION_UNAVAILABLE", "message": "This conversation is not available right now." } } ] },
  { "trigger": "scenario: chunk reset", "events": [
    { "delay_ms": 20, "event": { "type": "chunk", "content": "A first draft that " } },
    { "delay_ms": 20, "event": { "type": "chunk", "content": "gets thrown away." } },
    { "delay_ms": 20, "event": { "type": "chunk_reset" } },
    { "delay_ms": 20, "event": { "type": "chunk", "content": "The reply that stays." } },
    { "delay_ms": 20, "event": { "type": "done", "model": "velto-local-1", "input_tokens": 12, "output_tokens": 9 } } ] },
  { "trigger": "scenario: malformed frames", "events": [
    { "delay_ms": 20, "raw": "{this is not json" },
    { "delay_ms": 20, "raw": "[1, 2, 3]" },
    { "delay_ms": 20, "event": { "type": "no_such_event", "content": "ignored" } },
    { "delay_ms": 20, "event": { "content": "an event without a type" } },
    { "delay_ms": 20, "event": { "type": "chunk", "content": "Still here." } },
    { "delay_ms": 20, "event": { "type": "done", "model": "velto-local-1", "input_tokens": 5, "output_tokens": 3 } } ] },
  { "trigger": "scenario: turn budget", "events": [
    { "delay_ms": 20, "event": { "type": "chunk", "content": "I got halfway through." } },
    { "delay_ms": 20, "event": { "type": "done", "stop": "turn_budget", "model": "velto-local-1", "input_tokens": 40, "output_tokens": 6 } } ] },
  { "trigger": "scenario: timed out", "events": [
    { "delay_ms": 20, "event": { "type": "chunk", "content": "This took too long." } },
    { "delay_ms": 20, "event": { "type": "done", "stop": "timed_out", "model": "velto-local-1", "input_tokens": 40, "output_tokens": 5 } } ] },
  { "trigger": "scenario: tasks changed", "events": [
    { "delay_ms": 20, "event": { "type": "tasks_changed" } },
    { "delay_ms": 20, "event": { "type": "chunk", "content": "Your task list changed." } },
    { "delay_ms": 20, "event": { "type": "done", "model": "velto-local-1", "input_tokens": 8, "output_tokens": 5 } } ] },
  { "trigger": "scenario: close 1000", "events": [
    { "delay_ms": 20, "event": { "type": "chunk", "content": "Closing cleanly." } },
    { "delay_ms": 20, "close": 1000, "reason": "Bye for now" } ] },
  { "trigger": "scenario: close 1006", "events": [
    { "delay_ms": 20, "event": { "type": "chunk", "content": "Dropping the line." } },
    { "delay_ms": 20, "close": 1006 },
    { "delay_ms": 20, "event": { "type": "chunk", "content": " The reply goes on without you." } },
    { "delay_ms": 20, "event": { "type": "done", "model": "velto-local-1", "input_tokens": 10, "output_tokens": 10 } } ] },
  { "trigger": "scenario: close 1011", "events": [
    { "delay_ms": 20, "close": 1011, "reason": "Internal error" } ] },
  { "trigger": "scenario: close 1013", "events": [
    { "delay_ms": 20, "close": 1013, "reason": "Try again later" } ] },
  { "trigger": "scenario: close 4429", "events": [
    { "delay_ms": 20, "close": 4429, "reason": "Too many connections" } ] }
])json";
}

}  // namespace velto::agent
