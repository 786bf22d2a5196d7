// Design tokens: the CSS custom properties every lmcr- element reads. The theme (user settings) may replace
// the colours; these are the defaults, light and dark.

const SIZES = {
  h1: ['2.25rem', '700', '2.5rem', '-0.02em'],
  h2: ['1.875rem', '600', '2.25rem', '-0.01em'],
  h3: ['1.5rem', '600', '2rem', '0'],
  h4: ['1.25rem', '600', '1.75rem', '0'],
  lg: ['1.125rem', '400', '1.75rem', '0'],
  md: ['1rem', '400', '1.5rem', '0'],
  sm: ['0.875rem', '400', '1.25rem', '0'],
  xs: ['0.75rem', '400', '1rem', '0'],
};

const typeScale = Object.entries(SIZES).flatMap(([size, [fontSize, weight, lineHeight, spacing]]) => [
  `--${size}-font-size: ${fontSize};`,
  `--${size}-font-weight: ${weight};`,
  `--${size}-line-height: ${lineHeight};`,
  `--${size}-letter-spacing: ${spacing};`,
]);

const LIGHT = {
  '--primary': '#18181b', '--primary-foreground': '#fafafa',
  '--secondary': '#f4f4f5', '--secondary-foreground': '#18181b',
  '--destructive': '#dc2626', '--destructive-foreground': '#fafafa',
  '--foreground': '#09090b', '--background': '#ffffff', '--surface': '#fafafa',
  '--muted': '#f4f4f5', '--muted-foreground': '#71717a',
  '--accent': '#f4f4f5', '--accent-foreground': '#18181b', '--border': '#e4e4e7',
};

const DARK = {
  '--primary': '#fafafa', '--primary-foreground': '#18181b',
  '--secondary': '#27272a', '--secondary-foreground': '#fafafa',
  '--destructive': '#ef4444', '--destructive-foreground': '#fafafa',
  '--foreground': '#fafafa', '--background': '#09090b', '--surface': '#18181b',
  '--muted': '#27272a', '--muted-foreground': '#a1a1aa',
  '--accent': '#27272a', '--accent-foreground': '#fafafa', '--border': '#27272a',
};

const declarations = (entries) => Object.entries(entries).map(([name, value]) => `  ${name}: ${value};`).join('\n');

export const THEME_CSS = `:root {
${declarations(LIGHT)}
  --spacing-xs: 4px; --spacing-sm: 8px; --spacing-md: 16px; --spacing-lg: 24px; --spacing-xl: 32px;
  --border-width-xs: 1px; --border-width-sm: 2px; --border-width-md: 3px; --border-width-lg: 4px; --border-width-xl: 6px;
  --border-radius-xs: 2px; --border-radius-sm: 4px; --border-radius-md: 6px; --border-radius-lg: 8px;
  --border-radius-xl: 12px; --border-radius-f: 9999px;
  --shadow-sm: 0 1px 2px rgb(0 0 0 / 0.05);
  --shadow-md: 0 4px 6px -1px rgb(0 0 0 / 0.1), 0 2px 4px -2px rgb(0 0 0 / 0.1);
  --shadow-lg: 0 10px 15px -3px rgb(0 0 0 / 0.1), 0 4px 6px -4px rgb(0 0 0 / 0.1);
  ${typeScale.join('\n  ')}
  --width-stretch: 100%;
  --link-color: var(--primary);
  --link-decoration: underline;
  --link-hover-decoration: underline;
  font-family: system-ui, sans-serif;
  color: var(--foreground);
  background: var(--background);
}
@supports (width: -webkit-fill-available) { :root { --width-stretch: -webkit-fill-available; } }
@supports (width: stretch) { :root { --width-stretch: stretch; } }
:root.dark {
${declarations(DARK)}
}
body { margin: 0; }`;

let themeSheet;

/** Adopts the theme sheet on the document once. */
export function applyTheme(doc = document) {
  themeSheet ??= new CSSStyleSheet();
  themeSheet.replaceSync(THEME_CSS);
  if (!doc.adoptedStyleSheets.includes(themeSheet)) doc.adoptedStyleSheets = [...doc.adoptedStyleSheets, themeSheet];
}
