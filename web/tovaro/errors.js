/** Template failures found while reading a template. */
export class TovaroParseError extends Error {
  constructor(reason) {
    super(`Parse Error: ${reason}`);
    this.name = 'TovaroParseError';
  }
}

/** Template failures found while filling a template with data. */
export class TovaroRenderError extends Error {
  constructor(reason) {
    super(`Render Error: ${reason}`);
    this.name = 'TovaroRenderError';
  }
}
