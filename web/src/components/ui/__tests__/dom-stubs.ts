import { beforeAll } from 'vitest';

/** What Radix's positioned layers ask of the browser and jsdom leaves out. */
beforeAll(() => {
  globalThis.ResizeObserver ??= class {
    observe() {}
    unobserve() {}
    disconnect() {}
  };
  const element = Element.prototype as Element & Record<string, unknown>;
  element.hasPointerCapture ??= () => false;
  element.releasePointerCapture ??= () => {};
  element.setPointerCapture ??= () => {};
  element.scrollIntoView ??= () => {};
});
