// Sets of code points as sorted, merged, inclusive [start, end] ranges.

export function mergeRanges(ranges) {
  const sorted = ranges.filter(([start, end]) => start <= end).sort((a, b) => a[0] - b[0]);
  const merged = [];
  for (const [start, end] of sorted) {
    const last = merged[merged.length - 1];
    if (last && start <= last[1] + 1) last[1] = Math.max(last[1], end);
    else merged.push([start, end]);
  }
  return merged;
}

/** The parts of the merged `coverage` inside `targets` (any order, may overlap), in code point order. */
export function intersectRanges(coverage, targets) {
  const parts = [];
  for (const [targetStart, targetEnd] of mergeRanges(targets.map((range) => [...range]))) {
    for (const [start, end] of coverage) {
      if (end < targetStart) continue;
      if (start > targetEnd) break;
      parts.push([Math.max(start, targetStart), Math.min(end, targetEnd)]);
    }
  }
  return parts;
}

export const countCodePoints = (ranges) => ranges.reduce((sum, [start, end]) => sum + end - start + 1, 0);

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
