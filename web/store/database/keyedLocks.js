// Promise-chain locks by key: work on one key runs one at a time; several keys are taken in sorted order
// and released in reverse, so two multi-key operations cannot wait on each other.

export function createKeyedLocks() {
  const tails = new Map();

  function acquire(key) {
    const previous = tails.get(key) ?? Promise.resolve();
    let release;
    const held = new Promise((resolve) => { release = resolve; });
    const tail = previous.then(() => held);
    tails.set(key, tail);
    return previous.then(() => () => {
      release();
      if (tails.get(key) === tail) tails.delete(key);
    });
  }

  async function withLocks(keys, task) {
    const releases = [];
    for (const key of [...new Set(keys)].sort()) releases.push(await acquire(key));
    try {
      return await task();
    } finally {
      for (const release of releases.reverse()) release();
    }
  }

  return { withLocks };
}
