// Semantic Versioning 2.0.0 precedence for "MAJOR.MINOR.PATCH[-PRERELEASE]" texts.

interface Version {
  core: string[];
  prerelease: string[];
}

const DIGITS = /^\d+$/;

function parse(text: string): Version {
  const bare = text.trim().split("+")[0]; // build metadata never affects precedence
  const dash = bare.indexOf("-");
  const core = (dash < 0 ? bare : bare.slice(0, dash)).split(".");
  const prerelease = dash < 0 ? [] : bare.slice(dash + 1).split(".");
  if (core.length > 3 || !core.every((part) => DIGITS.test(part)) || prerelease.some((id) => id === "")) {
    throw new Error(`Not a version: ${text}`);
  }
  while (core.length < 3) core.push("0");
  return { core, prerelease };
}

/** Compares digit strings of any length exactly. */
function compareNumbers(a: string, b: string): number {
  const x = a.replace(/^0+(?=\d)/, "");
  const y = b.replace(/^0+(?=\d)/, "");
  if (x.length !== y.length) return x.length < y.length ? -1 : 1;
  return x === y ? 0 : x < y ? -1 : 1;
}

function compareIdentifiers(a: string, b: string): number {
  const aNumeric = DIGITS.test(a);
  const bNumeric = DIGITS.test(b);
  if (aNumeric && bNumeric) return compareNumbers(a, b);
  if (aNumeric !== bNumeric) return aNumeric ? -1 : 1;
  return a === b ? 0 : a < b ? -1 : 1;
}

export function compareVersions(a: string, b: string): -1 | 0 | 1 {
  const x = parse(a);
  const y = parse(b);
  for (let i = 0; i < 3; i++) {
    const order = compareNumbers(x.core[i], y.core[i]);
    if (order !== 0) return order as -1 | 1;
  }
  if (x.prerelease.length === 0 || y.prerelease.length === 0) {
    if (x.prerelease.length === y.prerelease.length) return 0;
    return x.prerelease.length === 0 ? 1 : -1;
  }
  const shared = Math.min(x.prerelease.length, y.prerelease.length);
  for (let i = 0; i < shared; i++) {
    const order = compareIdentifiers(x.prerelease[i], y.prerelease[i]);
    if (order !== 0) return order as -1 | 1;
  }
  return Math.sign(x.prerelease.length - y.prerelease.length) as -1 | 0 | 1;
}
