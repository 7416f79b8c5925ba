// Sums the results of every runner into one line, "N passed, N failed", and exits
// non-zero when anything failed, including a runner that ended without a report.
import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";

const dir = process.argv[2];
let passed = 0;
let failed = 0;

const ctest = join(dir, "ctest.xml");
if (existsSync(ctest)) {
  for (const m of readFileSync(ctest, "utf8").matchAll(/<testcase\b[^>]*\bstatus="(\w+)"/g)) {
    if (m[1] === "run") passed++;
    else if (m[1] === "fail") failed++;
  }
}
for (const name of ["unit.json", "e2e.json"]) {
  const file = join(dir, name);
  if (!existsSync(file)) continue;
  const report = JSON.parse(readFileSync(file, "utf8"));
  passed += report.numPassedTests ?? 0;
  failed += report.numFailedTests ?? 0;
  // A suite that failed to load has no tests to count, yet it failed.
  for (const suite of report.testResults ?? []) {
    if (suite.status === "failed" && (suite.assertionResults ?? []).length === 0) failed++;
  }
}
const brokenRunners = existsSync(join(dir, "failed-runners"))
  ? readFileSync(join(dir, "failed-runners"), "utf8").trim().split("\n")
  : [];
if (brokenRunners.length && failed === 0) failed = brokenRunners.length;
if (brokenRunners.length) console.log(`runners that failed: ${brokenRunners.join(", ")}`);
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed > 0 || brokenRunners.length ? 1 : 0);
