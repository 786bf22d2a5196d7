// The framework component the scene editor page uses: it hosts the document element, passes its props
// through, re-emits the element's events and runs the furigana dialog.
import { parse } from '../../../tovaro/index.js';

export const ELEMENT_TAG = 'vlm-lexical-scene-document-editor';
const PROPS = ['lines', 'lineDecorations', 'selectedLineId', 'showLineNumbers', 'textStyles', 'mentionTargets', 'resolveFileUrl'];
export const FORWARDED_EVENTS = [
  'scene-lines-changed', 'selected-line-changed', 'composition-state-changed', 'editor-blur', 'furigana-dialog-request',
  'newLine', 'swapLine', 'preview-shortcut', 'dialogue-character-shortcut', 'delete-line-shortcut',
  'line-context-menu-request', 'line-context-menu-dismiss',
];
const FOCUS_RETRY_FRAMES = 3;

const nextFrame = () => new Promise((resolve) => requestAnimationFrame(resolve));

const documentOf = (host) => host.shadowRoot?.querySelector(ELEMENT_TAG) ?? null;

/** The props as the element takes them: line numbers shown unless explicitly false. */
function applyProps(element, props) {
  element.textStyles = props.textStyles ?? [];
  element.mentionTargets = props.mentionTargets ?? [];
  element.lineDecorations = props.lineDecorations ?? {};
  element.resolveFileUrl = props.resolveFileUrl ?? null;
  element.showLineNumbers = props.showLineNumbers !== false && props.showLineNumbers !== 'false';
  element.selectedLineId = props.selectedLineId ?? null;
  element.lines = props.lines ?? [];
}

/** The form of the furigana dialog, its style field offering the text styles by name. */
export function furiganaForm(textStyles) {
  return {
    title: 'Add/edit furigana',
    fields: [
      {
        name: 'textStyleId', type: 'select', label: 'Text Style', required: true,
        options: textStyles.map((style) => ({ value: style.id, label: style.name ?? style.id })),
      },
      { name: 'text', type: 'input-text', label: 'Furigana Content', required: true, placeholder: 'Enter furigana' },
    ],
    actions: { buttons: [{ id: 'cancel', label: 'Cancel', variant: 'se' }, { id: 'submit', label: 'Submit', variant: 'pr' }] },
  };
}

/** Runs the dialog for one request; the element applies the result or drops its pending selection. */
export async function runFuriganaDialog({ appService, element }, { furigana, defaultTextStyleId, textStyles }) {
  const warn = (message) => appService.showAlert({ title: 'Warning', message });
  if (!textStyles?.length) {
    element.clearPendingRichTextSelection();
    await warn('Create a text style before adding furigana.');
    return;
  }
  const result = await appService.showFormDialog({
    form: furiganaForm(textStyles),
    defaultValues: { textStyleId: defaultTextStyleId, text: furigana?.text ?? '' },
  });
  if (!result || result.actionId !== 'submit') {
    element.clearPendingRichTextSelection();
    return;
  }
  const text = String(result.values?.text ?? '').trim();
  const textStyleId = result.values?.textStyleId;
  if (!text || !textStyleId) {
    element.clearPendingRichTextSelection();
    await warn('Furigana content and text style are required.');
    return;
  }
  element.applyFuriganaToSelection({ text, textStyleId });
  element.focusLine({ lineId: element.getSelectedLineIdSnapshot(), cursorPosition: -1 });
}

function mountDocument(deps) {
  const host = deps.refs.documentHost;
  if (!host) return;
  const element = document.createElement(ELEMENT_TAG);
  applyProps(element, deps.props);
  for (const type of FORWARDED_EVENTS) {
    element.addEventListener(type, (event) => {
      event.stopPropagation();
      deps.dispatchEvent(new CustomEvent(type, { detail: event.detail, bubbles: true, composed: true }));
      if (type === 'furigana-dialog-request') {
        runFuriganaDialog({ appService: deps.appService, element }, event.detail)
          .catch((error) => console.error('[sceneDocumentEditorLexical] furigana dialog failed:', error));
      }
    });
  }
  host.replaceChildren(element);
}

export const sceneDocumentEditorLexical = {
  schema: {
    componentName: 'vlm-scene-document-editor-lexical',
    propsSchema: { type: 'object', properties: Object.fromEntries(PROPS.map((name) => [name, {}])) },
    methods: {
      type: 'object',
      properties: Object.fromEntries(['hardRefresh', 'focusLine', 'hasCaretIn', 'focusContainer', 'scrollLineIntoView', 'applyTextFormat', 'getLines', 'getSelectedLineId'].map((name) => [name, {}])),
    },
  },
  view: {
    template: parse([{ 'div#documentHost': [] }]),
    refs: { documentHost: {} },
    styles: { '#documentHost': { height: '100%' } },
  },
  store: {},
  handlers: {
    handleAfterMount: (deps) => mountDocument(deps),
    handleOnUpdate: (deps) => {
      const element = deps.refs.documentHost?.querySelector(ELEMENT_TAG);
      if (element) applyProps(element, deps.props);
    },
  },
  methods: {
    hardRefresh() {
      documentOf(this)?.hardRefresh();
    },
    async focusLine({ lineId, cursorPosition }) {
      for (let attempt = 0; attempt <= FOCUS_RETRY_FRAMES; attempt += 1) {
        if (documentOf(this)?.focusLine({ lineId, cursorPosition })) return true;
        if (attempt < FOCUS_RETRY_FRAMES) await nextFrame();
      }
      return false;
    },
    hasCaretIn({ lineId }) {
      return documentOf(this)?.hasCaretIn(lineId) ?? false;
    },
    focusContainer() {
      documentOf(this)?.focusContainer();
    },
    scrollLineIntoView(options) {
      documentOf(this)?.scrollLineIntoView(options);
    },
    applyTextFormat({ format }) {
      const element = documentOf(this);
      if (!element) return;
      element.applyTextFormat(format);
      const report = () => this.dispatchEvent(new CustomEvent('scene-lines-changed', {
        detail: { lines: element.getLinesSnapshot(), selectedLineId: element.getSelectedLineIdSnapshot(), reason: 'text' },
        bubbles: true, composed: true,
      }));
      queueMicrotask(report);
      requestAnimationFrame(report);
    },
    getLines() {
      return documentOf(this)?.lines ?? [];
    },
    getSelectedLineId() {
      return documentOf(this)?.getSelectedLineIdSnapshot() ?? null;
    },
  },
};
