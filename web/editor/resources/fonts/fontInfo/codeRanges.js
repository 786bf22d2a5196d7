// Sets of code points as sorted, merged, inclusive [start, end] ranges.

const isSorted = (ranges) => ranges.every((range, index) => index === 0 || ranges[index - 1][0] <= range[0]);

export function mergeRanges(ranges) {
  const valid = ranges.filter(([start, end]) => start <= end);
  const sorted = isSorted(valid) ? valid : valid.sort((a, b) => a[0] - b[0]);
  const merged = [];
  for (const [start, end] of sorted) {
    const last = merged[merged.length - 1];
    if (last && start <= last[1] + 1) last[1] = Math.max(last[1], end);
    else merged.push([start, end]);
  }
  return merged;
}

/** Index of the first range of `coverage` that ends at or after `code`. */
function firstEndingFrom(coverage, code) {
  let low = 0;
  let high = coverage.length;
  while (low < high) {
    const middle = (low + high) >> 1;
    if (coverage[middle][1] < code) low = middle + 1;
    else high = middle;
  }
  return low;
}

/**
 * Calls `visit(start, end)` for each part of the merged `coverage` inside `targets` (any order, may overlap),
 * in code point order, until `visit` returns false.
 */
export function forEachIntersection(coverage, targets, visit) {
  for (const [targetStart, targetEnd] of mergeRanges(targets.map((range) => [...range]))) {
    for (let index = firstEndingFrom(coverage, targetStart); index < coverage.length; index += 1) {
      const [start, end] = coverage[index];
      if (start > targetEnd) break;
      if (visit(Math.max(start, targetStart), Math.min(end, targetEnd)) === false) return;
    }
  }
}

export function countCovered(coverage, targets) {
  let count = 0;
  forEachIntersection(coverage, targets, (start, end) => { count += end - start + 1; });
  return count;
}

export function coversCodePoint(coverage, codePoint) {
  let low = 0;
  let high = coverage.length - 1;
  while (low <= high) {
    const middle = (low + high) >> 1;
    const [start, end] = coverage[middle];
    if (codePoint < start) high = middle - 1;
    else if (codePoint > end) low = middle + 1;
    else return true;
  }
  return false;
}
