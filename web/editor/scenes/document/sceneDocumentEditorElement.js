// The scene document editor: one section's lines as a Lexical document, one paragraph per line. It never
// talks to the store; every change goes out as a complete snapshot of the lines in a bubbling event.
import {
  $createParagraphNode, $getNearestNodeFromDOMNode, $getNodeByKey, $getRoot, $getSelection, $getState, $isRangeSelection,
  $isTextNode, $setSelection, $setState, BEFORE_INPUT_COMMAND, COMMAND_PRIORITY_EDITOR, COMMAND_PRIORITY_HIGH, COMMAND_PRIORITY_LOW,
  CONTROLLED_TEXT_INSERTION_COMMAND,
  COPY_COMMAND, CUT_COMMAND, DELETE_CHARACTER_COMMAND, DELETE_LINE_COMMAND, DELETE_WORD_COMMAND, DRAGOVER_COMMAND,
  DRAGSTART_COMMAND, DROP_COMMAND, FORMAT_TEXT_COMMAND, INSERT_LINE_BREAK_COMMAND, INSERT_PARAGRAPH_COMMAND,
  KEY_ARROW_DOWN_COMMAND, KEY_ARROW_UP_COMMAND, KEY_BACKSPACE_COMMAND, KEY_DELETE_COMMAND, KEY_ENTER_COMMAND,
  KEY_ESCAPE_COMMAND, KEY_TAB_COMMAND, PASTE_COMMAND, REDO_COMMAND, REMOVE_TEXT_COMMAND, ParagraphNode, TextNode,
  UNDO_COMMAND, createEditor,
} from 'lexical';
import { createBlockKeyReader } from './blockKeys.js';
import {
  contentOfLine, freshLineId, linesEqual, newLine, normaliseMentionTargets, referenceLabel, withContent,
} from './content.js';
import {
  $fillParagraph, $isMentionNode, $paragraphLength, $pointPosition, $readParagraph, $resourceIdOf, $selectOffset,
  $createMentionNode, ACCENT_FILL, MentionNode, fillState, furiganaState, lineIdState, textStyleIdState,
} from './documentNodes.js';
import { LEFT_GUTTER_WIDTH, createGutters } from './gutters.js';
import { createPopupMenu } from './popupMenu.js';
import { $replaceBetween } from './restructure.js';
import { ensureDocumentStyles } from './styles.js';

const LOAD_TAG = 'vlm-load';
const BLUR_GRACE_MS = 750;
const MENU_SIZE = { width: 260, height: 240 };
const NO_DECORATION = Object.freeze({});
const REFERENCE_QUERY = /(?:^|\s)\/([A-Za-z0-9._-]*)$/;
const NO_BLANK_NEEDED = /^[\s,.!?;:]/;
/**
 * Whether the paragraphs are still the `keys` read before, in that order. Any change to the list rewrites the paragraphs it
 * moves, adds or removes and their neighbours, and a rewritten paragraph is dirty: so the list is unchanged
 * when its length is and every dirty paragraph is a known one, attached between the same neighbours.
 */
function sameParagraphs(editorState, dirtyElements, { keys, indexByKey }) {
  return editorState.read(() => {
    if ($getRoot().getChildrenSize() !== keys.length) return false;
    for (const key of dirtyElements.keys()) {
      if (key === 'root') continue;
      const node = $getNodeByKey(key);
      if (!node?.isAttached()) return false;
      const index = indexByKey.get(key);
      if (index === undefined) return false;
      if ((node.getPreviousSibling()?.getKey() ?? null) !== (keys[index - 1] ?? null)) return false;
      if ((node.getNextSibling()?.getKey() ?? null) !== (keys[index + 1] ?? null)) return false;
    }
    return true;
  });
}
/** Whether `node` lies in an inert subtree, across shadow roots: a page covered by a dialog takes no keys. */
function isInert(node) {
  for (let at = node; at; at = at.parentNode ?? at.host) if (at.inert) return true;
  return false;
}
const boxOf = (rect) => ({ left: rect.left, bottom: rect.bottom });

/**
 * Whether something drawn over `element` (a dialog, a panel with its dimming overlay, an open menu) takes the
 * point at the middle of its visible part, or nothing of it is visible: the keys then belong to what covers it.
 */
function isCovered(element) {
  const rect = element.getBoundingClientRect();
  const [left, right] = [Math.max(rect.left, 0), Math.min(rect.right, window.innerWidth)];
  const [top, bottom] = [Math.max(rect.top, 0), Math.min(rect.bottom, window.innerHeight)];
  if (right <= left || bottom <= top) return true;
  const [x, y] = [(left + right) / 2, (top + bottom) / 2];
  let hit = document.elementFromPoint(x, y);
  for (let inner = hit?.shadowRoot?.elementFromPoint(x, y); inner && inner !== hit; inner = hit.shadowRoot?.elementFromPoint(x, y)) hit = inner;
  for (let at = hit; at; at = at.parentNode ?? at.host) if (at === element) return false;
  return true;
}

/** Where the caret sits at `offset` in the drawn run or paragraph `element`: {left, bottom} in the viewport. */
function caretBox(element, offset) {
  if (!element) return null;
  const text = element.firstChild?.nodeType === Node.TEXT_NODE ? element.firstChild : null;
  if (!text?.length) return boxOf(element.getBoundingClientRect());
  const range = document.createRange();
  const after = Math.min(offset, text.length);
  const start = Math.max(after - 1, 0);
  range.setStart(text, start);
  range.setEnd(text, start + 1);
  const rect = range.getBoundingClientRect();
  return { left: after > 0 ? rect.right : rect.left, bottom: rect.bottom };
}
const sameIdsInOrder = (a, b) => a.length === b.length && a.every((line, i) => line.id === b[i].id);

export class SceneDocumentEditorElement extends HTMLElement {
  #lines = [];
  #decorations = {};
  #textStyles = [];
  #targets = [];
  #labels = new Map();
  #selectedLineId = null;
  #showLineNumbers = true;
  #mode = 'block';
  #composing = false;
  #reason = 'text';
  #metas = new Map();
  #contentCache = new Map();
  #lineCache = new WeakMap();
  #reported = [];
  #lastSelection = { lineId: null, mode: null };
  #keyByLine = new Map();
  #read = null;
  #claimed = new Map();
  #markedKey = null;
  #editor = null;
  #surface = null;
  #editable = null;
  #gutters = null;
  #gutterLines = null;
  #rightGutter = null;
  #surfaceWidth = null;
  #menu = null;
  #cleanups = [];
  #frame = 0;
  #programmaticFocusAt = -Infinity;
  #pendingRichSelection = null;
  #readBlockKey = createBlockKeyReader();
  #resolveFileUrl = null;

  get lines() {
    return structuredClone(this.#editor ? this.getLinesSnapshot() : this.#lines);
  }

  set lines(value) {
    this.#lines = (Array.isArray(value) ? value : []).filter((line) => typeof line?.id === 'string' && line.id !== '');
    if (this.#editor) this.#load(this.#lines);
  }

  get lineDecorations() {
    return this.#decorations;
  }

  set lineDecorations(value) {
    this.#decorations = value && typeof value === 'object' ? value : {};
    this.#scheduleGutters();
  }

  get textStyles() {
    return this.#textStyles;
  }

  set textStyles(value) {
    this.#textStyles = Array.isArray(value) ? value.filter((style) => style?.id) : [];
  }

  get mentionTargets() {
    return this.#targets;
  }

  set mentionTargets(value) {
    this.#targets = normaliseMentionTargets(value);
    this.#labels = new Map(this.#targets.map((target) => [target.id, target.label]));
    this.#relabelReferences();
  }

  get selectedLineId() {
    return this.#selectedLineId;
  }

  set selectedLineId(value) {
    this.#selectedLineId = typeof value === 'string' ? value : null;
    this.#markSelected();
  }

  /** fileId -> URL of the gutters' pictures, or null while unknown. */
  get resolveFileUrl() {
    return this.#resolveFileUrl;
  }

  set resolveFileUrl(value) {
    this.#resolveFileUrl = typeof value === 'function' ? value : null;
    this.#scheduleGutters();
  }

  get showLineNumbers() {
    return this.#showLineNumbers;
  }

  set showLineNumbers(value) {
    this.#showLineNumbers = value !== false;
    this.#scheduleGutters();
  }

  connectedCallback() {
    ensureDocumentStyles(this);
    this.#build();
    this.#load(this.#lines, { force: true });
    this.#setMode('block');
    // A line focused before this frame (the page restoring its cursor) keeps the focus.
    const frame = requestAnimationFrame(() => {
      if (!this.#hasFocus()) this.focusContainer();
    });
    this.#cleanups.push(() => cancelAnimationFrame(frame));
  }

  disconnectedCallback() {
    this.#cleanups.splice(0).forEach((cleanup) => cleanup());
    cancelAnimationFrame(this.#frame);
    this.#editor?.setRootElement(null);
    this.#editor = null;
    this.replaceChildren();
    this.#gutters?.dispose();
    this.#gutterLines = null;
  }

  // ---- public methods ----

  hasLine(lineId) {
    return this.#paragraphKeyOf(lineId) !== null;
  }

  getLinesSnapshot() {
    return this.#editor ? this.#readLines(this.#editor.getEditorState()) : this.#lines;
  }

  getSelectedLineIdSnapshot() {
    return this.#selectedLineId;
  }

  focusLine({ lineId, cursorPosition } = {}) {
    const key = this.#paragraphKeyOf(lineId);
    if (key === null) return false;
    this.#programmaticFocusAt = Date.now();
    this.#selectedLineId = lineId;
    this.#setMode('text-editor');
    this.#editable.focus({ preventScroll: true });
    this.#editor.update(() => {
      const paragraph = $getNodeByKey(key);
      const length = $paragraphLength(paragraph);
      const position = typeof cursorPosition === 'number' && cursorPosition >= 0 ? Math.min(cursorPosition, length) : length;
      $selectOffset(paragraph, position);
    }, { discrete: true });
    return true;
  }

  /** Whether the text caret is in the line: the writer may be typing there already. */
  hasCaretIn(lineId) {
    if (!this.#editor || this.#mode !== 'text-editor') return false;
    return this.#selectionPosition(this.#editor.getEditorState())?.lineId === lineId;
  }

  focusContainer() {
    if (!this.#editor) return;
    this.#programmaticFocusAt = Date.now();
    const ids = this.#lineIds();
    const lineId = ids.includes(this.#selectedLineId) ? this.#selectedLineId : (ids[0] ?? null);
    this.#enterBlockMode(lineId, { emit: true });
    this.#surface.focus({ preventScroll: true });
  }

  scrollLineIntoView({ lineId, behavior = 'auto', block = 'nearest', inline = 'nearest' } = {}) {
    const key = this.#paragraphKeyOf(lineId);
    this.#editor?.getElementByKey(key)?.scrollIntoView({ behavior, block, inline });
  }

  hardRefresh() {
    const selected = this.#selectedLineId;
    this.#load(this.getLinesSnapshot(), { force: true });
    this.#selectedLineId = selected;
    this.#markSelected();
  }

  applyTextFormat(format) {
    if (!this.#editor) return;
    this.#reason = 'text';
    if (format === 'accent') {
      this.#editor.update(() => this.#$styleSelection((node) => {
        const on = $getState(node, fillState) === ACCENT_FILL;
        $setState(node, fillState, on ? '' : ACCENT_FILL);
      }, (nodes) => nodes.every((node) => $getState(node, fillState) === ACCENT_FILL)), { discrete: true });
      return;
    }
    if (['bold', 'italic', 'underline'].includes(format)) this.#editor.dispatchCommand(FORMAT_TEXT_COMMAND, format);
  }

  applyFuriganaToSelection({ text, textStyleId } = {}) {
    const pending = this.#pendingRichSelection;
    this.#pendingRichSelection = null;
    if (!pending || !this.#editor) return;
    const furigana = String(text ?? '').trim() ? { text: String(text), ...(textStyleId ? { textStyleId } : {}) } : null;
    this.#editor.update(() => this.#$applyToPending(pending, (node) => $setState(node, furiganaState, furigana)), { discrete: true });
  }

  clearPendingRichTextSelection() {
    this.#pendingRichSelection = null;
  }

  // ---- building and loading ----

  #build() {
    this.replaceChildren();
    this.#surface = document.createElement('div');
    this.#surface.className = 'vlm-doc-surface';
    this.#surface.tabIndex = 0;
    const left = document.createElement('div');
    left.className = 'vlm-doc-gutter vlm-doc-gutter-left';
    const right = document.createElement('div');
    right.className = 'vlm-doc-gutter vlm-doc-gutter-right';
    this.#editable = document.createElement('div');
    this.#editable.className = 'vlm-doc-editable';
    this.#editable.contentEditable = 'true';
    this.#editable.spellcheck = false;
    this.#surface.append(left, this.#editable, right);
    this.append(this.#surface);
    this.#gutters = createGutters({ left, right });
    this.#rightGutter = right;
    this.#listen(window, 'resize', () => { this.#surfaceWidth = null; this.#scheduleGutters(); });
    this.#menu = createPopupMenu(this);

    const editor = createEditor({
      namespace: 'vlm-scene-document',
      nodes: [MentionNode],
      // Underline has no element of its own in the engine's output: a class draws it.
      theme: { text: { underline: 'vlm-underline' } },
      onError: (error) => console.error('[sceneDocument]', error),
    });
    this.#editor = editor;
    editor.setRootElement(this.#editable);
    this.#cleanups.push(
      // Only paragraphs written in this update (new, moved, or next to one that was) can lack an id or
      // repeat one: typing into a line leaves the others unvisited.
      editor.registerNodeTransform(ParagraphNode, (paragraph) => this.#$assignLineId(paragraph)),
      editor.registerUpdateListener((update) => this.#afterUpdate(update)),
      editor.registerMutationListener(TextNode, (mutations) => this.#styleRuns(mutations), { skipInitialization: true }),
      editor.registerMutationListener(MentionNode, (mutations) => this.#styleRuns(mutations), { skipInitialization: true }),
      ...this.#registerTextCommands(editor),
    );
    this.#listen(this.#editable, 'compositionstart', () => this.#setComposing(true));
    this.#listen(this.#editable, 'compositionend', () => this.#setComposing(false));
    this.#listen(this.#editable, 'focusin', () => this.#setMode('text-editor'));
    this.#listen(this.#editable, 'contextmenu', (event) => this.#onTextContextMenu(event));
    this.#listen(this.#editable, 'keydown', (event) => this.#onEditableKeyDown(event), true);
    this.#listen(this.#editable, 'mousedown', (event) => {
      this.#menu.close();
      // A right click in block mode is for the line's menu: it must not start editing.
      if (event.button === 2 && this.#mode === 'block') event.preventDefault();
    });
    this.#listen(left, 'mousedown', (event) => this.#onGutterClick(event));
    this.#listen(this.#surface, 'contextmenu', (event) => this.#onBlockContextMenu(event));
    this.#listen(document, 'keydown', (event) => this.#onBlockKeyDown(event));
    this.#listen(this, 'focusout', (event) => this.#onFocusOut(event));
  }

  #listen(target, type, listener, capture = false) {
    target.addEventListener(type, listener, capture);
    this.#cleanups.push(() => target.removeEventListener(type, listener, capture));
  }

  // Targets may arrive after the lines: chips already drawn take their variable's name, as a load does.
  #relabelReferences() {
    const stale = (node) => $isMentionNode(node) && node.getTextContent() !== referenceLabel($resourceIdOf(node), this.#labels);
    if (!this.#editor?.getEditorState().read(() => $getRoot().getAllTextNodes().some(stale))) return;
    this.#editor.update(() => {
      for (const node of $getRoot().getAllTextNodes().filter(stale)) node.setTextContent(referenceLabel($resourceIdOf(node), this.#labels));
    }, { tag: LOAD_TAG, discrete: true });
  }

  #load(lines, { force = false } = {}) {
    const current = this.#reported;
    if (!force && linesEqual(lines, current)) return;
    if (!force && (this.#hasFocus() || this.#composing) && sameIdsInOrder(lines, current)) {
      lines.forEach((line, i) => this.#metas.set(line.id, withContent(line, contentOfLine(current[i]))));
      this.#reported = this.#readLines(this.#editor.getEditorState());
      return;
    }
    const source = lines.length ? lines : [newLine(undefined)];
    this.#metas = new Map(source.map((line) => [line.id, line]));
    this.#contentCache.clear();
    const textMode = this.#mode === 'text-editor' && this.#hasFocus();
    this.#editor.update(() => {
      const root = $getRoot();
      root.clear();
      let restore = null;
      for (const line of source) {
        const paragraph = $createParagraphNode();
        $setState(paragraph, lineIdState, line.id);
        $fillParagraph(paragraph, contentOfLine(line), this.#labels);
        root.append(paragraph);
        if (line.id === this.#selectedLineId) restore = paragraph;
      }
      if (textMode && restore) restore.selectEnd();
      else $setSelection(null);
    }, { tag: LOAD_TAG, discrete: true });
  }

  /** Gives a paragraph without a line (or with one another paragraph holds) a new line from its neighbour's section. */
  #$assignLineId(paragraph) {
    const key = paragraph.getKey();
    const id = $getState(paragraph, lineIdState);
    if (id && this.#metas.has(id) && !this.#$heldElsewhere(id, key)) {
      this.#claimed.set(id, key);
      return;
    }
    const line = this.#createLine(this.#$neighbourLineId(paragraph));
    $setState(paragraph, lineIdState, line);
    this.#claimed.set(line, key);
  }

  /** Whether another attached paragraph holds the line: the one read last, or one checked in this update. */
  #$heldElsewhere(id, key) {
    return [this.#claimed.get(id), this.#keyByLine.get(id)].some((otherKey) => {
      if (!otherKey || otherKey === key) return false;
      const other = $getNodeByKey(otherKey);
      return Boolean(other?.isAttached()) && $getState(other, lineIdState) === id;
    });
  }

  #$neighbourLineId(paragraph) {
    for (const step of ['getPreviousSibling', 'getNextSibling']) {
      for (let node = paragraph[step](); node; node = node[step]()) {
        const id = $getState(node, lineIdState);
        if (id && this.#metas.has(id)) return id;
      }
    }
    return null;
  }

  #createLine(neighbourId) {
    const line = newLine(this.#metas.get(neighbourId)?.sectionId);
    this.#metas.set(line.id, line);
    return line.id;
  }

  // ---- reading and reporting ----

  #readLines(editorState, dirtyElements = null, prevEditorState = null) {
    if (dirtyElements) for (const key of dirtyElements.keys()) this.#contentCache.delete(key);
    const previous = this.#read;
    const lines = dirtyElements && previous?.state === prevEditorState && sameParagraphs(editorState, dirtyElements, previous)
      ? this.#rereadLines(editorState, dirtyElements, previous)
      : this.#readAllLines(editorState);
    this.#read = { ...this.#read, state: editorState, lines };
    return lines;
  }

  /** Every paragraph in order: after loading, splitting, joining, pasting or moving lines. */
  #readAllLines(editorState) {
    const keyByLine = new Map();
    const indexByKey = new Map();
    const keys = [];
    const lines = editorState.read(() => $getRoot().getChildren().map((paragraph, index) => {
      const key = paragraph.getKey();
      const lineId = $getState(paragraph, lineIdState);
      if (!keyByLine.has(lineId)) keyByLine.set(lineId, key);
      indexByKey.set(key, index);
      keys.push(key);
      return this.#lineFor(lineId, this.#contentOf(paragraph));
    }));
    this.#read = { indexByKey, keys };
    if (editorState === this.#editor?.getEditorState()) this.#keyByLine = keyByLine;
    return lines;
  }

  /** The same paragraphs as before: only the ones typed into are read again. */
  #rereadLines(editorState, dirtyElements, previous) {
    const lines = [...previous.lines];
    editorState.read(() => {
      for (const key of dirtyElements.keys()) {
        const index = previous.indexByKey.get(key);
        const paragraph = index === undefined ? null : $getNodeByKey(key);
        if (paragraph) lines[index] = this.#lineFor($getState(paragraph, lineIdState), this.#contentOf(paragraph));
      }
    });
    return lines;
  }

  #contentOf(paragraph) {
    const key = paragraph.getKey();
    let content = this.#contentCache.get(key);
    if (!content) {
      content = $readParagraph(paragraph);
      this.#contentCache.set(key, content);
    }
    return content;
  }

  #lineFor(lineId, content) {
    const meta = this.#metas.get(lineId) ?? newLine(undefined);
    const cached = this.#lineCache.get(meta);
    if (cached?.content === content) return cached.line;
    const line = withContent({ ...meta, id: lineId }, content);
    this.#lineCache.set(meta, { content, line });
    return line;
  }

  #afterUpdate({ editorState, prevEditorState, dirtyElements, tags }) {
    this.#claimed.clear();
    const lines = this.#readLines(editorState, dirtyElements, prevEditorState);
    const loaded = tags.has(LOAD_TAG);
    const position = this.#mode === 'text-editor' ? this.#selectionPosition(editorState) : null;
    if (position) this.#selectedLineId = position.lineId;
    if (loaded) {
      this.#reported = lines;
    } else if (!linesEqual(lines, this.#reported)) {
      this.#reported = lines;
      const detail = { lines: [...lines], selectedLineId: this.#selectedLineId, reason: this.#reason };
      // After a split, join or paste the page restores the cursor where the engine put it.
      if (detail.reason === 'structure' && position) detail.focusTarget = { lineId: position.lineId, cursorPosition: position.offset };
      this.#reason = 'text';
      this.#emit('scene-lines-changed', detail);
    }
    if (position) this.#reportSelection(position.offset, position.isCollapsed);
    if (!loaded && this.#mode === 'text-editor') this.#updateReferenceMenu(editorState);
    this.#scheduleGutters();
  }

  /** The line and offset of the text cursor, or null without a text selection. */
  #selectionPosition(editorState) {
    return editorState.read(() => {
      const selection = $getSelection();
      if (!$isRangeSelection(selection)) return null;
      const { paragraph, offset } = $pointPosition(selection.focus);
      return { lineId: $getState(paragraph, lineIdState), offset, isCollapsed: selection.isCollapsed() };
    });
  }

  #reportSelection(cursorPosition, isCollapsed) {
    this.#markSelected();
    if (this.#lastSelection.lineId === this.#selectedLineId && this.#lastSelection.mode === this.#mode) return;
    this.#lastSelection = { lineId: this.#selectedLineId, mode: this.#mode };
    this.#emit('selected-line-changed', { lineId: this.#selectedLineId, cursorPosition, isCollapsed, mode: this.#mode });
  }

  #emit(type, detail) {
    this.dispatchEvent(new CustomEvent(type, { detail, bubbles: true }));
  }

  // ---- text mode ----

  #registerTextCommands(editor) {
    const on = (command, handler, priority = COMMAND_PRIORITY_EDITOR) => editor.registerCommand(command, handler, priority);
    const withSelection = (fn) => () => {
      const selection = $getSelection();
      if (!$isRangeSelection(selection)) return false;
      fn(selection);
      return true;
    };
    return [
      on(KEY_ENTER_COMMAND, (event) => {
        if (this.#menu.isOpen() && event && this.#menu.handleKey(event)) {
          event.preventDefault();
          return true;
        }
        if (this.#composing || event?.isComposing) return true;
        event?.preventDefault();
        if (event?.shiftKey) return editor.dispatchCommand(INSERT_LINE_BREAK_COMMAND, false);
        return this.#$split();
      }, COMMAND_PRIORITY_HIGH),
      on(INSERT_PARAGRAPH_COMMAND, () => (this.#composing ? true : this.#$split())),
      on(INSERT_LINE_BREAK_COMMAND, withSelection((selection) => selection.insertLineBreak())),
      on(BEFORE_INPUT_COMMAND, (event) => this.#$insertWhole(event), COMMAND_PRIORITY_LOW),
      on(CONTROLLED_TEXT_INSERTION_COMMAND, (input) => {
        const text = typeof input === 'string' ? input : (input?.data ?? input?.dataTransfer?.getData('text/plain') ?? '');
        return this.#$insertText(text);
      }),
      on(KEY_BACKSPACE_COMMAND, (event) => {
        event?.preventDefault();
        return this.#$delete(true, (selection) => selection.deleteCharacter(true));
      }),
      on(KEY_DELETE_COMMAND, (event) => {
        event?.preventDefault();
        return this.#$delete(false, (selection) => selection.deleteCharacter(false));
      }),
      on(DELETE_CHARACTER_COMMAND, (backward) => this.#$delete(backward, (selection) => selection.deleteCharacter(backward))),
      on(DELETE_WORD_COMMAND, (backward) => this.#$delete(backward, (selection) => selection.deleteWord(backward))),
      on(DELETE_LINE_COMMAND, (backward) => this.#$delete(backward, (selection) => selection.deleteLine(backward))),
      on(REMOVE_TEXT_COMMAND, () => this.#$delete(true, (selection) => selection.removeText(), { joinAtStart: false })),
      on(PASTE_COMMAND, (event) => {
        const text = event?.clipboardData?.getData('text/plain') ?? '';
        event?.preventDefault?.();
        return this.#$insertText(text);
      }),
      on(COPY_COMMAND, (event) => this.#copy(event, false)),
      on(CUT_COMMAND, (event) => this.#copy(event, true)),
      on(FORMAT_TEXT_COMMAND, (format) => {
        const selection = $getSelection();
        if (!$isRangeSelection(selection)) return false;
        selection.formatText(format);
        return true;
      }, COMMAND_PRIORITY_HIGH),
      on(UNDO_COMMAND, () => true),
      on(REDO_COMMAND, () => true),
      on(DROP_COMMAND, (event) => { event.preventDefault(); return true; }),
      on(DRAGSTART_COMMAND, (event) => { event.preventDefault(); return true; }),
      on(DRAGOVER_COMMAND, (event) => { event.preventDefault(); return true; }),
      on(KEY_TAB_COMMAND, (event) => this.#menuKey(event)),
      on(KEY_ARROW_DOWN_COMMAND, (event) => this.#menuKey(event), COMMAND_PRIORITY_HIGH),
      on(KEY_ARROW_UP_COMMAND, (event) => this.#menuKey(event), COMMAND_PRIORITY_HIGH),
      on(KEY_ESCAPE_COMMAND, (event) => {
        if (this.#menuKey(event)) return true;
        this.focusContainer();
        return true;
      }),
    ];
  }

  /**
   * Text arriving in one piece (an input method's word, a dictation, a test step) is inserted here: the engine's own
   * path would then move the caret past a following character equal to the last key pressed, and after Enter
   * that is the start of the next line, so the next keystroke would land there.
   */
  #$insertWhole(event) {
    if (event.inputType !== 'insertText' || typeof event.data !== 'string' || event.data.length < 2) return false;
    const selection = $getSelection();
    if (!$isRangeSelection(selection)) return false;
    event.preventDefault();
    const [target] = event.getTargetRanges?.() ?? [];
    if (target && selection.isCollapsed()) selection.applyDOMRange(target);
    return this.#$insertText(event.data);
  }

  #menuKey(event) {
    if (!event || !this.#menu.handleKey(event)) return false;
    event.preventDefault();
    return true;
  }

  #onEditableKeyDown(event) {
    const undo = (event.ctrlKey || event.metaKey) && ['z', 'y'].includes(event.key.toLowerCase());
    if (undo) event.preventDefault();
  }

  /** The selection's two ends as {paragraph, offset} in document order. */
  #$ends(selection) {
    const [first, last] = selection.isBackward() ? [selection.focus, selection.anchor] : [selection.anchor, selection.focus];
    return [$pointPosition(first), $pointPosition(last)];
  }

  #$restructure(pieces) {
    const selection = $getSelection();
    if (!$isRangeSelection(selection)) return false;
    const [start, end] = this.#$ends(selection);
    const changed = $replaceBetween(start, end, pieces, {
      labels: this.#labels,
      createLineId: (previous) => this.#createLine($getState(previous, lineIdState)),
    });
    if (changed) this.#reason = 'structure';
    return true;
  }

  #$split() {
    return this.#$restructure([[], []]);
  }

  #$insertText(text) {
    const selection = $getSelection();
    if (!$isRangeSelection(selection)) return false;
    const pieces = String(text).replace(/\r\n?/g, '\n').split('\n');
    const [start, end] = this.#$ends(selection);
    if (pieces.length > 1 || !start.paragraph.is(end.paragraph)) {
      return this.#$restructure(pieces.map((piece) => [{ text: piece }]));
    }
    // An empty line starts plain: the formatting of the text it lost does not carry over.
    if ($paragraphLength(start.paragraph) === 0) {
      selection.setFormat(0);
      selection.setStyle('');
    }
    selection.insertText(pieces[0]);
    return true;
  }

  #$delete(backward, single, { joinAtStart = true } = {}) {
    const selection = $getSelection();
    if (!$isRangeSelection(selection)) return false;
    const [start, end] = this.#$ends(selection);
    if (!start.paragraph.is(end.paragraph)) return this.#$restructure([[]]);
    if (selection.isCollapsed() && joinAtStart) {
      const neighbour = backward ? start.paragraph.getPreviousSibling() : start.paragraph.getNextSibling();
      const atEdge = backward ? start.offset === 0 : start.offset === $paragraphLength(start.paragraph);
      if (atEdge && neighbour) {
        const [from, to] = backward
          ? [{ paragraph: neighbour, offset: $paragraphLength(neighbour) }, start]
          : [start, { paragraph: neighbour, offset: 0 }];
        $setSelection(null);
        const changed = $replaceBetween(from, to, [[]], {
          labels: this.#labels, createLineId: () => freshLineId(),
        });
        if (changed) this.#reason = 'structure';
        return true;
      }
      if (atEdge) return true;
    }
    single(selection);
    return true;
  }

  #copy(event, cut) {
    let text = '';
    this.#editor.getEditorState().read(() => {
      const selection = $getSelection();
      if ($isRangeSelection(selection)) text = selection.getTextContent();
    });
    if (!event?.clipboardData) return false;
    event.preventDefault();
    event.clipboardData.setData('text/plain', text);
    if (cut) this.#editor.update(() => this.#$delete(true, (selection) => selection.removeText(), { joinAtStart: false }));
    return true;
  }

  #setComposing(value) {
    if (this.#composing === value) return;
    this.#composing = value;
    this.#emit('composition-state-changed', { isComposing: value });
  }

  // ---- references ----

  #updateReferenceMenu(editorState) {
    const query = editorState.read(() => {
      const selection = $getSelection();
      if (!$isRangeSelection(selection) || !selection.isCollapsed()) return null;
      const node = selection.anchor.getNode();
      if (!$isTextNode(node) || $isMentionNode(node)) return null;
      const match = REFERENCE_QUERY.exec(node.getTextContent().slice(0, selection.anchor.offset));
      return match ? { text: match[1], key: node.getKey(), end: selection.anchor.offset } : null;
    });
    if (!query) {
      if (this.#menu.isOpen() && this.#menu.kind === 'reference') this.#menu.close();
      return;
    }
    const lower = query.text.toLowerCase();
    const matches = this.#targets.filter((target) => target.label.toLowerCase().startsWith(lower) || target.id.toLowerCase().startsWith(lower));
    const items = matches.map((target) => ({
      label: target.label, suffix: target.variableType ?? '', action: () => this.#insertReference(query, target),
    }));
    if (!items.length) {
      this.#menu.close();
      return;
    }
    this.#menu.kind = 'reference';
    this.#menu.open(items, this.#caretPosition(), MENU_SIZE);
  }

  // Measured from the document's own selection: the window's selection is retargeted to the shadow host
  // that holds this element, and a range there measures as an empty box at the window's corner. The menu
  // stays inside the element's width.
  #caretPosition() {
    const point = this.#editor.getEditorState().read(() => {
      const selection = $getSelection();
      return $isRangeSelection(selection) ? { key: selection.focus.key, offset: selection.focus.offset } : null;
    });
    const caret = caretBox(point && this.#editor.getElementByKey(point.key), point?.offset ?? 0) ?? boxOf(this.#editable.getBoundingClientRect());
    const host = this.getBoundingClientRect();
    const x = Math.max(0, Math.min(caret.left - host.left, host.width - MENU_SIZE.width));
    return { x, y: caret.bottom - host.top };
  }

  #insertReference(query, target) {
    this.#reason = 'text';
    this.#editor.update(() => {
      const node = $getNodeByKey(query.key);
      if (!$isTextNode(node)) return;
      const start = query.end - query.text.length - 1;
      const parts = start === 0 ? node.splitText(query.end) : node.splitText(start, query.end);
      const typed = start === 0 ? parts[0] : parts[1];
      const chip = $createMentionNode(target.id, target.label);
      typed.replace(chip);
      const next = chip.getNextSibling();
      const nextText = $isTextNode(next) && !$isMentionNode(next) ? next.getTextContent() : '';
      const { paragraph, offset } = $pointPosition({ getNode: () => chip, type: 'text', offset: chip.getTextContentSize() });
      if (!NO_BLANK_NEEDED.test(nextText)) {
        const blank = new TextNode(' ');
        chip.insertAfter(blank);
        $selectOffset(paragraph, offset + 1);
      } else {
        $selectOffset(paragraph, offset);
      }
    }, { discrete: true });
    this.#editable.focus({ preventScroll: true });
  }

  // ---- right-click menus ----

  #onTextContextMenu(event) {
    if (this.#mode !== 'text-editor') return;
    const chip = event.target.closest?.('.mention-chip');
    const host = this.getBoundingClientRect();
    const position = { x: event.clientX - host.left, y: event.clientY - host.top };
    let pending = null;
    this.#editor.update(() => {
      if (chip) {
        const node = this.#nodeOfDom(chip);
        if (node) pending = { chipKey: node.getKey() };
        return;
      }
      const selection = $getSelection();
      if ($isRangeSelection(selection) && !selection.isCollapsed()) {
        pending = { selection: selection.clone() };
        return;
      }
      // Without a selection, the styled run under the pointer is taken whole.
      const node = $getNearestNodeFromDOMNode(event.target);
      if ($isTextNode(node) && ($getState(node, textStyleIdState) || $getState(node, furiganaState))) {
        node.select(0, node.getTextContentSize());
        pending = { selection: $getSelection().clone() };
      }
    }, { discrete: true });
    if (!pending) return;
    event.preventDefault();
    this.#openRichTextMenu(pending, position);
  }

  #nodeOfDom(dom) {
    return $getNearestNodeFromDOMNode(dom);
  }

  #openRichTextMenu(pending, position) {
    const carried = this.#editor.getEditorState().read(() => {
      const nodes = this.#$pendingNodes(pending);
      return {
        textStyle: nodes.some((node) => $getState(node, textStyleIdState)),
        furigana: nodes.find((node) => $getState(node, furiganaState)),
        furiganaValue: nodes.map((node) => $getState(node, furiganaState)).find(Boolean) ?? null,
        empty: !nodes.length || nodes.every((node) => node.getTextContent() === ''),
      };
    });
    const styleItems = this.#textStyles.length
      ? this.#textStyles.map((style) => ({ label: style.name ?? style.id, action: () => this.#setPendingStyle(pending, style.id) }))
      : [{ label: 'No text styles', disabled: true }];
    const items = [];
    if (pending.chipKey) {
      const targets = this.#targets.length
        ? this.#targets.map((target) => ({ label: target.label, action: () => this.#changeReference(pending.chipKey, target) }))
        : [{ label: 'No variables', disabled: true }];
      items.push({ label: 'Change variable', items: targets }, { label: 'Remove variable', action: () => this.#removeChip(pending.chipKey) });
    }
    items.push({ label: carried.textStyle ? 'Edit text style' : 'Add text style', items: styleItems });
    if (!carried.empty) {
      items.push({
        label: carried.furigana ? 'Edit furigana' : 'Add furigana',
        action: () => this.#requestFurigana(pending, carried.furiganaValue),
      });
    }
    if (carried.textStyle) items.push({ label: 'Remove text style', action: () => this.#setPendingStyle(pending, '') });
    if (carried.furigana) items.push({ label: 'Remove furigana', action: () => this.#applyPending(pending, (node) => $setState(node, furiganaState, null)) });
    this.#menu.kind = 'context';
    this.#menu.open(items, position);
  }

  #$pendingNodes(pending) {
    if (pending.chipKey) return [$getNodeByKey(pending.chipKey)].filter(Boolean);
    return pending.selection.getNodes().filter((node) => $isTextNode(node));
  }

  #setPendingStyle(pending, textStyleId) {
    this.#applyPending(pending, (node) => $setState(node, textStyleIdState, textStyleId));
  }

  #applyPending(pending, change) {
    this.#reason = 'text';
    this.#editor.update(() => this.#$applyToPending(pending, change), { discrete: true });
  }

  #$applyToPending(pending, change) {
    if (pending.chipKey) {
      const node = $getNodeByKey(pending.chipKey);
      if (node) change(node);
      return;
    }
    const selection = pending.selection.clone();
    $setSelection(selection);
    selection.extract().filter((node) => $isTextNode(node)).forEach(change);
  }

  #$styleSelection(change, allOn) {
    const selection = $getSelection();
    if (!$isRangeSelection(selection) || selection.isCollapsed()) return;
    const nodes = selection.extract().filter((node) => $isTextNode(node));
    const turnOff = allOn(nodes);
    nodes.forEach((node) => {
      if (turnOff) $setState(node, fillState, '');
      else change(node);
    });
  }

  #requestFurigana(pending, furigana) {
    this.#pendingRichSelection = pending;
    this.#programmaticFocusAt = Date.now();
    const defaultTextStyleId = furigana?.textStyleId ?? this.#textStyles[0]?.id ?? '';
    this.#emit('furigana-dialog-request', { furigana, defaultTextStyleId, textStyles: this.#textStyles });
  }

  #changeReference(chipKey, target) {
    this.#reason = 'text';
    this.#editor.update(() => {
      const node = $getNodeByKey(chipKey);
      if (!node) return;
      const chip = $createMentionNode(target.id, target.label);
      chip.setFormat(node.getFormat());
      for (const state of [fillState, textStyleIdState, furiganaState]) $setState(chip, state, $getState(node, state));
      node.replace(chip);
    }, { discrete: true });
  }

  #removeChip(chipKey) {
    this.#reason = 'text';
    this.#editor.update(() => $getNodeByKey(chipKey)?.remove(), { discrete: true });
  }

  // ---- block mode ----

  #setMode(mode) {
    this.#mode = mode;
    this.dataset.mode = mode;
  }

  #enterBlockMode(lineId, { emit }) {
    this.#menu.close();
    this.#setMode('block');
    this.#selectedLineId = lineId;
    this.#editor.update(() => $setSelection(null), { discrete: true, tag: 'vlm-block' });
    if (emit) this.#reportSelection(0, true);
    else this.#lastSelection = { lineId, mode: 'block' };
    this.#markSelected();
  }

  #blockKeyTarget(event) {
    if (this.#mode !== 'block' || !this.isConnected || isInert(this)) return false;
    const path = event.composedPath();
    if (path.includes(this.#editable)) return false;
    const focused = path.includes(this.#surface) || document.activeElement === document.body || document.activeElement === null;
    return focused && !isCovered(this);
  }

  #onBlockKeyDown(event) {
    if (!this.#blockKeyTarget(event)) return;
    const command = this.#readBlockKey(event);
    if (!command) return;
    event.preventDefault();
    const ids = this.#lineIds();
    const lineId = ids.includes(this.#selectedLineId) ? this.#selectedLineId : ids[0];
    switch (command.type) {
      case 'move': {
        const index = Math.min(ids.length - 1, Math.max(0, ids.indexOf(lineId) + command.step));
        this.#selectedLineId = ids[index];
        this.#lastSelection = { lineId: null, mode: null };
        this.#reportSelection(0, true);
        break;
      }
      case 'edit':
        this.focusLine({ lineId, cursorPosition: command.at === 'start' ? 0 : -1 });
        break;
      case 'newLine':
        this.#emit('newLine', { lineId, position: command.position });
        break;
      case 'swapLine':
        this.#emit('swapLine', { lineId, direction: command.direction });
        break;
      case 'preview':
        this.#emit('preview-shortcut', {});
        break;
      case 'character':
        this.#emit('dialogue-character-shortcut', { lineId, shortcut: command.shortcut });
        break;
      case 'deleteLine':
        this.#emit('delete-line-shortcut', { lineId });
        break;
      default:
    }
  }

  #lineIdAtPoint(clientY) {
    for (const paragraph of this.#editable.children) {
      const rect = paragraph.getBoundingClientRect();
      if (clientY >= rect.top && clientY < rect.bottom) return this.#lineIdOfDom(paragraph);
    }
    return null;
  }

  #lineIdOfDom(paragraphDom) {
    return this.#editor.read(() => {
      const node = $getNearestNodeFromDOMNode(paragraphDom);
      return node ? $getState(node.getTopLevelElementOrThrow(), lineIdState) || null : null;
    });
  }

  #onGutterClick(event) {
    if (event.button !== 0) return;
    const lineId = this.#lineIdAtPoint(event.clientY);
    if (!lineId) return;
    event.preventDefault();
    this.#programmaticFocusAt = Date.now();
    this.#selectedLineId = lineId;
    this.#enterBlockMode(lineId, { emit: true });
    this.#surface.focus({ preventScroll: true });
  }

  #onBlockContextMenu(event) {
    if (this.#mode !== 'block') return;
    event.preventDefault();
    const lineId = this.#lineIdAtPoint(event.clientY);
    if (lineId && lineId === this.#selectedLineId) {
      this.#emit('line-context-menu-request', { lineId, position: { x: event.clientX, y: event.clientY } });
    } else {
      this.#emit('line-context-menu-dismiss', {});
    }
  }

  #onFocusOut(event) {
    const next = event.relatedTarget;
    if (next && this.contains(next)) return;
    if (this.#pendingRichSelection) return;
    if (Date.now() - this.#programmaticFocusAt < BLUR_GRACE_MS) return;
    this.#menu.close();
    this.#enterBlockMode(this.#selectedLineId, { emit: false });
    this.#emit('editor-blur', {});
  }

  #hasFocus() {
    return this.contains(document.activeElement) || this.matches(':focus-within');
  }

  // ---- drawing ----

  #lineIds() {
    if (!this.#editor) return [];
    return this.#editor.getEditorState().read(() => $getRoot().getChildren().map((paragraph) => $getState(paragraph, lineIdState)));
  }

  #paragraphKeyOf(lineId) {
    if (!this.#editor || typeof lineId !== 'string') return null;
    return this.#keyByLine.get(lineId) ?? null;
  }

  #markSelected() {
    if (!this.#editable) return;
    const key = this.#paragraphKeyOf(this.#selectedLineId);
    const element = key === null ? null : this.#editor.getElementByKey(key);
    if (key === this.#markedKey && element?.hasAttribute('data-selected')) return;
    this.#editable.querySelector('[data-selected]')?.removeAttribute('data-selected');
    element?.setAttribute('data-selected', 'true');
    this.#markedKey = key;
  }

  /** Run styles go to the page as style properties and attributes, never as style text. */
  #styleRuns(mutations) {
    this.#editor.getEditorState().read(() => {
      for (const [key, type] of mutations) {
        if (type === 'destroyed') continue;
        const node = $getNodeByKey(key);
        const dom = this.#editor.getElementByKey(key);
        if (!node || !dom) continue;
        const fill = $getState(node, fillState);
        const styleId = $getState(node, textStyleIdState);
        const furigana = $getState(node, furiganaState);
        if (fill) dom.style.setProperty('color', fill);
        else dom.style.removeProperty('color');
        setOrRemove(dom, '--vlm-text-style-id', styleId);
        setOrRemove(dom, '--vlm-furigana-text', furigana ? encodeURIComponent(furigana.text) : '');
        setOrRemove(dom, '--vlm-furigana-text-style-id', furigana?.textStyleId ? encodeURIComponent(furigana.textStyleId) : '');
        if (furigana) dom.dataset.vlmFurigana = furigana.text;
        else delete dom.dataset.vlmFurigana;
        if ($isMentionNode(node)) {
          dom.setAttribute('data-vlm-reference-resource-id', $resourceIdOf(node));
          dom.setAttribute('data-vlm-mention-label', node.getTextContent());
        }
      }
    });
  }

  #scheduleGutters() {
    if (!this.#editor || this.#frame) return;
    this.#frame = requestAnimationFrame(() => {
      this.#frame = 0;
      this.#drawGutters();
    });
  }

  #drawGutters() {
    if (!this.#editor) return;
    const lines = this.#reported;
    // The paragraph keys in order: a new array only when paragraphs were added, removed or moved.
    const keys = this.#read?.keys?.length === lines.length ? this.#read.keys : lines.map((line) => this.#keyByLine.get(line.id));
    const signature = [keys, this.#decorations, this.#showLineNumbers, this.#resolveFileUrl];
    const previous = this.#gutterLines;
    const unchanged = previous && previous.every((value, i) => value === signature[i]);
    this.#gutterLines = signature;
    if (!unchanged) {
      this.#gutters.draw(lines.map((line, i) => {
        const decoration = this.#decorations[line.id] ?? NO_DECORATION;
        return { lineId: line.id, decoration, number: decoration.lineNumber ?? i + 1, paragraph: this.#editor.getElementByKey(keys[i]) };
      }), { showLineNumbers: this.#showLineNumbers, resolveFileUrl: this.#resolveFileUrl });
    }
    const leftWidth = this.#showLineNumbers ? LEFT_GUTTER_WIDTH.numbered : LEFT_GUTTER_WIDTH.plain;
    this.#surfaceWidth ??= this.#surface.clientWidth;
    this.#rightGutter.style.setProperty('max-width', `${Math.max(24, this.#surfaceWidth - leftWidth - 160)}px`);
    this.#markSelected();
  }
}

function setOrRemove(dom, property, value) {
  if (value) dom.style.setProperty(property, value);
  else dom.style.removeProperty(property);
}

/** Defines the element once under its fixed name. */
export function defineSceneDocumentEditorElement(registry = customElements) {
  if (!registry.get('vlm-lexical-scene-document-editor')) {
    registry.define('vlm-lexical-scene-document-editor', SceneDocumentEditorElement);
  }
}
