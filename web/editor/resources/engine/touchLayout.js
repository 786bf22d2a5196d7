// The touch layout shared by the resource pages: the category's pages as tabs on top, the explorer as an
// overlay, and the selected item's detail as a bottom sheet. The desktop columns are hidden meanwhile.

/** The category's pages as tabs above the page. */
const TOUCH_TABS = { '$if isTouchMode': [
  { 'vlm-images-mobile-resource-types tabs=true :resourceCategory=${resourceCategory} :selectedResourceId=${selectedResourceId}': [] },
] };

const touchLayout = (explorer, detailBody) => ({ '$if isTouchMode': [
  { '$if isMobileFileExplorerOpen': [
    { 'div#mobileExplorerOverlay class=mobileExplorerOverlay': [] },
    { 'lmcr-view class=mobileExplorer d=v h=f data-testid=mobile-explorer': [
      { 'lmcr-view d=h ah=e p=sm': [{ 'lmcr-svg#mobileExplorerClose svg=close wh=20 cur=pointer data-testid=mobile-explorer-close': [] }] },
      { 'lmcr-view h=1fg': [explorer] },
    ] },
  ] },
  { 'vlm-mobile-sheet#mobileDetailSheet :open=${showMobileDetail} height=60vh data-testid=mobile-detail-sheet': [
    { 'lmcr-view slot=content d=v': detailBody },
  ] },
] });

/**
 * A resource page's frame: `columns` (explorer, centre, detail) under the touch tabs, then the overlay and the
 * sheet; `explorer` is the explorer column, `detailBody` what the detail column shows for a selection.
 */
export const touchFrame = (columns, explorer, detailBody) => [
  { 'lmcr-view d=v w=f h=f': [TOUCH_TABS, { 'lmcr-view d=h w=f h=1fg overflow': columns }] },
  touchLayout(explorer, detailBody),
];

// Above the detail sheet (1300 and 1301), which stays open under the explorer while an item is selected.
export const TOUCH_STYLES = {
  '.mobileExplorerOverlay': { position: 'fixed', inset: '0', background: 'rgb(0 0 0 / 0.5)', 'z-index': '1400' },
  '.mobileExplorer': {
    position: 'fixed', top: '0', left: '0', bottom: '0', width: 'min(85vw, 320px)', background: 'var(--background)',
    'border-right': '1px solid var(--border)', 'z-index': '1401',
  },
};

const on = (event, handler) => ({ eventListeners: { [event]: { handler } } });

export const TOUCH_REFS = {
  mobileExplorerButton: on('click', 'handleMobileFileExplorerOpen'),
  mobileExplorerOverlay: on('click', 'handleMobileFileExplorerClose'),
  mobileExplorerClose: on('click', 'handleMobileFileExplorerClose'),
  mobileDetailSheet: on('close', 'handleMobileDetailSheetClose'),
};
