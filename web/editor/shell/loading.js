// The loading state of a project being opened: its phase, its progress and the text shown for them.

export const idleLoading = () => ({ phase: '', current: 0, total: 0 });

const whole = (value) => Math.max(0, Math.floor(Number(value) || 0));

/** A progress report applied; 0 of 0 after a complete progress is ignored, the current capped at the total. */
export function withProgress(loading, current, total) {
  const nextCurrent = whole(current);
  const nextTotal = whole(total);
  const complete = loading.total > 0 && loading.current >= loading.total;
  if (nextCurrent === 0 && nextTotal === 0 && complete) return loading;
  return { ...loading, total: nextTotal, current: Math.min(nextCurrent, nextTotal) };
}

export function loadingPercent({ current, total }) {
  if (!(total > 0)) return 0;
  return Math.min(100, Math.max(0, Math.round((current / total) * 100)));
}

export function loadingText(loading) {
  return loading.total > 0 ? `Loading project... ${loadingPercent(loading)}%` : 'Loading project...';
}
