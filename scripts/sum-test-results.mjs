// Sums the results of every runner into one line, "N passed, N failed", and exits
// non-zero when anything failed, including a runner that ended without a report.
// Just above that line it names every failed test, and every test that passed only on a
// retry, with the first line of its error: CI keeps only the end of a run's output.
import { existsSync, readFileSync } from "node:fs";
import { join, relative } from "node:path";

const dir = process.argv[2];
const root = join(dir, "..", "..");
let passed = 0;
let failed = 0;
const failures = [];
const retried = [];

/** The first line of an error that says something, cut to fit one line of a log. */
function firstLine(message) {
  const line = String(message ?? "")
    .replace(/\x1b\[[0-9;]*m/g, "")
    .split("\n")
    .map((text) => text.trim())
    .find((text) => text.length > 0);
  return (line ?? "no message").slice(0, 240);
}

const ctest = join(dir, "ctest.xml");
if (existsSync(ctest)) {
  for (const m of readFileSync(ctest, "utf8").matchAll(/<testcase\b[^>]*\bname="([^"]*)"[^>]*\bstatus="(\w+)"/g)) {
    if (m[2] === "run") passed++;
    else if (m[2] === "fail") {
      failed++;
      failures.push(`c++ ${m[1]}`);
    }
  }
}
for (const name of ["unit.json", "e2e.json"]) {
  const file = join(dir, name);
  if (!existsSync(file)) continue;
  const report = JSON.parse(readFileSync(file, "utf8"));
  passed += report.numPassedTests ?? 0;
  failed += report.numFailedTests ?? 0;
  for (const suite of report.testResults ?? []) {
    const where = relative(root, suite.name);
    // A suite that failed to load has no tests to count, yet it failed.
    if (suite.status === "failed" && (suite.assertionResults ?? []).length === 0) {
      failed++;
      failures.push(`${where}: ${firstLine(suite.message)}`);
    }
    for (const test of suite.assertionResults ?? []) {
      const errors = test.failureMessages ?? [];
      if (test.status === "failed") failures.push(`${where} > ${test.fullName}: ${firstLine(errors.at(-1))}`);
      // A retried test keeps the errors of the attempts that failed before the one that passed.
      else if (test.status === "passed" && errors.length > 0)
        retried.push(`${where} > ${test.fullName} (${errors.length} failed attempt(s)): ${firstLine(errors[0])}`);
    }
  }
}
const brokenRunners = existsSync(join(dir, "failed-runners"))
  ? readFileSync(join(dir, "failed-runners"), "utf8").trim().split("\n")
  : [];
if (brokenRunners.length && failed === 0) failed = brokenRunners.length;
if (retried.length) console.log(`passed only on a retry:\n${retried.map((line) => `  ${line}`).join("\n")}`);
if (failures.length) console.log(`failed:\n${failures.map((line) => `  ${line}`).join("\n")}`);
if (brokenRunners.length) console.log(`runners that failed: ${brokenRunners.join(", ")}`);
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed > 0 || brokenRunners.length ? 1 : 0);
