// The scene editor page's store: the scene and its sections, the selection, the draft's lines as shown,
// the decorations and statistics, the menus and the preview.
import { actionLabel } from './lineMenu.js';
import { sectionGraph } from './sectionGraph.js';
import { DEAD_END_MESSAGE } from './sectionStatistics.js';

export const createInitialState = () => ({
  sceneId: null,
  sceneName: '',
  sections: [],
  statistics: [],
  selectedSectionId: null,
  selectedLineId: null,
  lines: [],
  lineDecorations: {},
  resolveFileUrl: null,
  textStyles: [],
  mentionTargets: [],
  showLineNumbers: true,
  aspectRatio: '16 / 9',
  isLoading: true,
  isOverviewOpen: false,
  isOverviewGraph: false,
  preview: { visible: false },
  actionsUi: {},
  presentation: null,
});

export const selectViewData = ({ state }) => {
  const byId = new Map(state.statistics.map((entry) => [entry.sectionId, entry]));
  const selectedLine = state.lines.find((line) => line.id === state.selectedLineId);
  return {
    ...state,
    tabs: state.sections.map((section, index) => ({
      id: section.id,
      name: section.name ?? `Section ${index + 1}`,
      selected: String(section.id === state.selectedSectionId),
      warning: byId.get(section.id)?.isDeadEnd ? DEAD_END_MESSAGE : '',
    })),
    overviewRows: state.sections.map((section, index) => {
      const entry = byId.get(section.id) ?? {};
      return {
        id: section.id,
        label: `${index + 1}. ${section.name ?? `Section ${index + 1}`}`,
        counts: `${entry.lineCount ?? 0} lines, ${entry.choiceCount ?? 0} choices, ${entry.outgoingCount ?? 0} outgoing`,
        warning: entry.isDeadEnd ? DEAD_END_MESSAGE : '',
      };
    }),
    overviewOpen: String(state.isOverviewOpen),
    graphToggleLabel: state.isOverviewGraph ? 'List' : 'Graph',
    sectionGraph: state.isOverviewOpen && state.isOverviewGraph
      ? sectionGraph(state.statistics, state.sceneId, state.selectedSectionId) : { nodes: [], edges: [], width: 0, height: 0 },
    selectedActions: selectedLine?.actions ?? {},
    lineActions: Object.keys(selectedLine?.actions ?? {}).map((kind) => ({ kind, label: actionLabel(kind) })),
    hasLineActions: Object.keys(selectedLine?.actions ?? {}).length > 0,
  };
};

export const setScene = ({ state }, {
  sceneId, sceneName, sections, selectedSectionId, textStyles, aspectRatio, actionsUi = state.actionsUi, mentionTargets = state.mentionTargets,
}) => {
  Object.assign(state, { sceneId, sceneName, sections, selectedSectionId, textStyles, aspectRatio, actionsUi, mentionTargets, isLoading: false });
};

/** Another scene asked for in the address: its first section is taken. */
export const changeScene = ({ state }, { sceneId }) => {
  Object.assign(state, { sceneId, sections: [], selectedSectionId: null, selectedLineId: null, lines: [], lineDecorations: {}, presentation: null });
};

/** What an open action editor shows before it is saved (null: nothing). */
export const setPresentation = ({ state }, { presentation }) => { state.presentation = presentation; };

export const setLines = ({ state }, { lines, selectedLineId }) => {
  state.lines = lines;
  if (selectedLineId !== undefined) state.selectedLineId = selectedLineId;
  if (!lines.some((line) => line.id === state.selectedLineId)) state.selectedLineId = lines[0]?.id ?? null;
};

export const setSelectedLine = ({ state }, { lineId }) => { state.selectedLineId = lineId; };
export const setDecorations = ({ state }, { lineDecorations }) => { state.lineDecorations = lineDecorations; };
/** fileId -> URL for the gutters' pictures (null until the first URLs arrive). */
export const setResolveFileUrl = ({ state }, { resolveFileUrl }) => { state.resolveFileUrl = resolveFileUrl; };
export const setStatistics = ({ state }, { statistics }) => { state.statistics = statistics; };
export const setShowLineNumbers = ({ state }, { value }) => { state.showLineNumbers = value; };
export const setLoading = ({ state }, { value }) => { state.isLoading = value; };
export const toggleOverview = ({ state }, { open }) => { state.isOverviewOpen = open; };
export const toggleOverviewGraph = ({ state }) => { state.isOverviewGraph = !state.isOverviewGraph; };
/** The full preview: shown playing from `sceneId`, `sectionId` and `lineId`, or hidden. */
export const setPreview = ({ state }, preview) => { state.preview = preview.visible ? preview : { visible: false }; };
