// Touch mode: the interface configuration names it by its id or by its input mode.

export const isTouchConfig = (config) => config?.id === 'touch' || config?.inputMode === 'touch';
