// The adapter that keeps nothing (editor previews without a namespace).
export function createNoopPersistence() {
  const done = async () => undefined;
  return {
    namespace: '',
    load: async () => ({ saveSlots: {}, globalDeviceVariables: {}, globalAccountVariables: {}, globalRuntime: {} }),
    clear: done,
    saveSlots: done,
    saveGlobalDeviceVariables: done,
    saveGlobalAccountVariables: done,
    saveGlobalRuntime: done,
    applyScopedDataUpdates: done,
  };
}
