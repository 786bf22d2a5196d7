// The story's interface: control bindings, dialogue, choice, form, layout, screen animations, overlays and
// the confirm dialog, each a project layout rendered against the template data.
import { isPlainObject, ownValue } from './ownKeys.js';
import { dialogueSprite } from './stageElements.js';

const FORM_EVENTS = ['click', 'change', 'submit', 'focusEvent', 'blurEvent', 'selectionChange', 'compositionStart', 'compositionUpdate', 'compositionEnd'];

const bindingPayload = (entry) => (isPlainObject(entry?.payload) ? entry.payload : { actions: entry?.actions ?? {} });

function keyboardBindings(control) {
  const keyboard = {};
  for (const [key, entry] of Object.entries(isPlainObject(control.keyboard) ? control.keyboard : {})) {
    if (isPlainObject(entry?.keydown) || isPlainObject(entry?.keyup)) {
      keyboard[key] = {};
      if (isPlainObject(entry.keydown)) keyboard[key].keydown = { payload: bindingPayload(entry.keydown) };
      if (isPlainObject(entry.keyup)) keyboard[key].keyup = { payload: bindingPayload(entry.keyup) };
    } else {
      keyboard[key] = { keydown: { payload: bindingPayload(entry) } };
    }
  }
  for (const [key, entry] of Object.entries(isPlainObject(control.keyup) ? control.keyup : {})) {
    keyboard[key] = { ...(keyboard[key] ?? {}), keyup: { payload: bindingPayload(entry) } };
  }
  return keyboard;
}

const screenContainer = (id, children, ctx) => ({ id, type: 'container', x: 0, y: 0, width: ctx.screen.width, height: ctx.screen.height, children });

export function buildControl(ctx) {
  const id = ctx.presentation.control?.resourceId;
  const control = id && ownValue(ctx.resources.controls, id);
  if (!control) return;
  const keyboard = keyboardBindings(control);
  if (Object.keys(keyboard).length > 0) ctx.global.keyboard = keyboard;
  if (Array.isArray(control.elements) && control.elements.length > 0) {
    ctx.story.push(screenContainer(`control-${id}`, ctx.renderLayout(control.elements), ctx));
  }
}

export function buildDialogue(ctx) {
  const dialogue = ctx.presentation.dialogue;
  if (!dialogue || ctx.runtime.dialogueUIHidden) return;
  const layout = dialogue.ui?.resourceId && ownValue(ctx.resources.layouts, dialogue.ui.resourceId);
  if (layout) ctx.story.push(...ctx.renderLayout(layout.elements, { dialogue: ctx.dialogueForUi(), expandFor: true }));
  const sprite = dialogueSprite(dialogue.character?.sprite, ctx);
  if (sprite) ctx.story.push(sprite.element);
  const before = ctx.previous?.dialogue;
  const authored = ctx.lineActions.dialogue !== undefined;
  const beforeSprite = before?.character?.sprite;
  if (dialogue.character?.sprite?.animations !== undefined) {
    ctx.animate(dialogue.character.sprite.animations, {
      prefix: 'dialogue-character-sprite',
      path: 'dialogue.character.sprite.animations',
      previous: beforeSprite?.transformId ? { resourceId: (beforeSprite.items ?? []).map((item) => item.resourceId).join('-'), targetId: 'dialogue-character-sprite' } : undefined,
      current: sprite && { resourceId: sprite.resourceId, targetId: 'dialogue-character-sprite' },
      authored,
    });
  }
  if (dialogue.ui?.animations !== undefined) {
    ctx.animate(dialogue.ui.animations, {
      prefix: 'dialogue-container',
      path: 'dialogue.ui.animations',
      previous: before?.ui?.resourceId ? { resourceId: before.ui.resourceId, targetId: 'dialogue-container' } : undefined,
      current: layout ? { resourceId: dialogue.ui.resourceId, targetId: 'dialogue-container' } : undefined,
      authored,
    });
  }
}

/** Choosing advances past the choice: every click payload, and a nextLine inside it, bypasses the choice. */
function bypassingChoice(element) {
  if (!isPlainObject(element)) return element;
  const next = { ...element };
  if (isPlainObject(next.click?.payload)) {
    const payload = { ...next.click.payload, bypassChoice: true };
    if (isPlainObject(payload.actions?.nextLine)) payload.actions = { ...payload.actions, nextLine: { ...payload.actions.nextLine, bypassChoice: true } };
    next.click = { ...next.click, payload };
  }
  if (Array.isArray(next.children)) next.children = next.children.map(bypassingChoice);
  return next;
}

/** A layout entry's animations (choice, form, layout), targeting an element of a fixed id. */
function entryAnimations(ctx, key, targetId, exists) {
  const entry = ctx.presentation[key];
  if (entry?.animations === undefined) return;
  const before = ctx.previous?.[key];
  ctx.animate(entry.animations, {
    prefix: targetId,
    path: `${key}.animations`,
    previous: before?.resourceId ? { resourceId: before.resourceId, targetId } : undefined,
    current: exists ? { resourceId: entry.resourceId, targetId } : undefined,
    authored: ctx.lineActions[key] !== undefined && (key !== 'layout' || ctx.lineActions.layout?.animations !== undefined),
  });
}

export function buildChoice(ctx) {
  const choice = ctx.presentation.choice;
  const layout = choice?.resourceId && ownValue(ctx.resources.layouts, choice.resourceId);
  if (layout) {
    const elements = ctx.renderLayout(layout.elements, { choice: { items: choice.items ?? [] }, isChoiceVisible: true });
    ctx.story.push(...elements.map(bypassingChoice));
  }
  entryAnimations(ctx, 'choice', 'choice-container', Boolean(layout));
}

function withActions(event, actions) {
  const payload = isPlainObject(event?.payload) ? event.payload : {};
  return { ...(event ?? {}), payload: { ...payload, actions: { ...(isPlainObject(payload.actions) ? payload.actions : {}), ...actions } } };
}

function formInput(element, form) {
  const field = ownValue(form.fields, element.field);
  if (!field) return element;
  const next = { ...element, value: field.value };
  for (const key of ['placeholder', 'multiline', 'maxLength']) {
    if (next[key] === undefined && field[key] !== undefined) next[key] = field[key];
  }
  next.change = withActions(element.change, {
    updateFormField: { formId: form.id, formKey: form.key, field: field.id, value: '_event.value', _interactionSource: 'form' },
  });
  next.submit = withActions(element.submit, form.submitActions);
  return next;
}

function markedForForm(element, form) {
  if (!isPlainObject(element)) return element;
  let next = element.type === 'input' ? formInput(element, form) : { ...element };
  for (const event of FORM_EVENTS) {
    if (!isPlainObject(next[event])) continue;
    const payload = { ...(isPlainObject(next[event].payload) ? next[event].payload : {}), _interactionSource: 'form', _formId: form.id, _formKey: form.key };
    next = { ...next, [event]: { ...next[event], payload } };
  }
  if (Array.isArray(next.children)) next.children = next.children.map((child) => markedForForm(child, form));
  return next;
}

export function buildForm(ctx) {
  const form = ctx.form;
  let shown = false;
  if (form) {
    const layout = ownValue(ctx.resources.layouts, form.resourceId);
    if (!layout) console.warn(`Form layout not found: ${form.resourceId}`);
    else {
      const children = ctx.renderLayout(layout.elements, { form }).map((element) => markedForForm(element, form));
      ctx.story.push(screenContainer('form-container', children, ctx));
      shown = true;
    }
  }
  entryAnimations(ctx, 'form', 'form-container', shown);
}

/** The layout's authored transitions as instances on its container. */
function layoutTransitions(layout, containerId, ctx) {
  if (!Array.isArray(layout.transitions)) return;
  layout.transitions.forEach((transition, n) => {
    if (!isPlainObject(transition)) return;
    ctx.addInstance({ ...transition, id: transition.id ?? `${containerId}-transition-${n}`, targetId: transition.targetId ?? containerId });
  });
}

export function buildLayout(ctx) {
  const id = ctx.presentation.layout?.resourceId;
  const layout = id && ownValue(ctx.resources.layouts, id);
  if (layout) {
    ctx.story.push(screenContainer(`layout-${id}`, ctx.renderLayout(layout.elements), ctx));
    // Transitions play on the line that shows the layout, not again on every later line it stays on.
    const shownHere = ctx.lineActions.layout?.resourceId === id;
    if (shownHere && !ctx.line.completed && !ctx.line.skip) layoutTransitions(layout, `layout-${id}`, ctx);
  }
  if (id) entryAnimations(ctx, 'layout', `layout-${id}`, Boolean(layout));
}

export function buildScreen(ctx) {
  const animations = ctx.lineActions.screen?.animations ?? ctx.pendingScreenTransition?.animations;
  if (animations === undefined) return;
  const story = { resourceId: 'story', targetId: 'story' };
  ctx.animate(animations, { prefix: 'story', path: 'screen.animations', previous: story, current: story, authored: true });
}

/** A top-level layer: a blocker that swallows clicks, then the layout. */
function layer(ctx, id, layout) {
  const blocker = { id: `${id}-blocker`, type: 'rect', x: 0, y: 0, width: ctx.screen.width, height: ctx.screen.height, fill: 'transparent', click: { payload: { actions: {} } } };
  ctx.topLevel.push(screenContainer(id, [blocker, ...ctx.renderLayout(layout.elements)], ctx));
  if (!ctx.line.skip) layoutTransitions(layout, id, ctx);
}

export function buildOverlays(ctx) {
  ctx.overlayStack.forEach((entry, n) => {
    const layout = ownValue(ctx.resources.layouts, entry?.resourceId);
    if (!layout) console.warn(`Overlay layout not found: ${entry?.resourceId}`);
    else layer(ctx, `overlayStack-${n}`, layout);
  });
}

export function buildConfirmDialog(ctx) {
  const dialog = ctx.confirmDialog;
  if (!dialog) return;
  const layout = ownValue(ctx.resources.layouts, dialog.resourceId);
  if (!layout) console.warn(`ConfirmDialog layout not found: ${dialog.resourceId}`);
  else layer(ctx, 'confirmDialog', layout);
}
