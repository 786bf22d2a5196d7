// Stands in for the graphics service until this build has one: every call fails plainly.

export const GRAPHICS_UNAVAILABLE = 'The graphics service is not available in this build.';

export function createUnavailableGraphicsService() {
  return new Proxy({}, {
    get(target, key) {
      // Not a promise, so it can be awaited like the real service.
      if (key === 'then' || typeof key === 'symbol') return undefined;
      return () => {
        throw new Error(GRAPHICS_UNAVAILABLE);
      };
    },
  });
}
