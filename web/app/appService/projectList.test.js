// The project list over a key-value store held in memory: normalising stored entries, the current entry and
// the icon clean-ups.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { isDuplicateProjectEntry, mapProjectEntryToProject } from './platformAdapter.js';
import { createProjectList, PROJECT_ENTRIES_KEY } from './projectList.js';

function setup({ entries = [], currentId = '', infoByPath = {}, icons = {}, failReads = false } = {}) {
  const values = new Map([[PROJECT_ENTRIES_KEY, structuredClone(entries)]]);
  const writes = [];
  const db = {
    get: async (key) => {
      if (failReads) throw new Error('database is locked');
      return structuredClone(values.get(key) ?? null);
    },
    set: async (key, value) => {
      writes.push(key);
      values.set(key, structuredClone(value));
    },
  };
  const cleaned = [];
  const platformAdapter = {
    isDuplicateProjectEntry,
    mapProjectEntryToProject,
    loadProjectIcon: async (entry) => {
      const icon = icons[entry.id];
      if (typeof icon !== 'object' || icon === null) return icon ?? null;
      return { url: icon.url, cleanup: () => cleaned.push(icon.url) };
    },
  };
  const projectService = {
    getProjectInfoByPath: async (path) => {
      if (!infoByPath[path]) throw new Error('project not found');
      return infoByPath[path];
    },
  };
  const list = createProjectList({ db, getCurrentProjectId: () => currentId, platformAdapter, projectService });
  return { list, stored: () => values.get(PROJECT_ENTRIES_KEY), writes, cleaned };
}

test('stored entries are filled from their folders and merged per project before they are listed', async () => {
  const { list, stored } = setup({
    entries: [
      { id: 'a', projectPath: '/first', name: 'A', createdAt: 1 },
      { projectPath: '/b', lastOpenedAt: 5 },
      { id: 'a', projectPath: '/moved', description: 'kept from the second' },
      { projectPath: '/lost' },
      { projectPath: '/lost', name: 'second copy' },
    ],
    infoByPath: { '/b': { id: 'b', name: 'B', description: 'from b', iconFileId: null } },
  });
  const projects = await list.loadAllProjects();
  assert.deepEqual(stored(), [
    { id: 'a', projectPath: '/first', name: 'A', createdAt: 1, description: 'kept from the second' },
    { projectPath: '/b', lastOpenedAt: 5, id: 'b', name: 'B', description: 'from b', iconFileId: null },
    { projectPath: '/lost', name: 'second copy' },
  ]);
  assert.deepEqual(projects.map((project) => [project.id, project.name, project.description]), [
    ['a', 'A', 'kept from the second'], ['b', 'B', 'from b'], [undefined, 'second copy', ''],
  ]);
});

test('an unchanged list is not written back', async () => {
  const { list, writes } = setup({ entries: [{ id: 'a', projectPath: '/a', name: 'A' }] });
  await list.loadAllProjects();
  assert.deepEqual(writes, []);
});

test('the current entry follows the address, the list and removals', async () => {
  const entries = [{ id: 'a', projectPath: '/a', name: 'A' }];
  const cases = [
    ['no project', { entries, currentId: '' }, { id: '', source: 'local', name: '', description: '', iconFileId: null }],
    ['a listed project', { entries, currentId: 'a', icons: { a: 'asset://a.png' } },
      { id: 'a', projectPath: '/a', name: 'A', source: 'local', description: '', iconFileId: null, iconUrl: 'asset://a.png' }],
    ['a project not listed', { entries, currentId: 'z' }, { id: 'z', source: 'cloud' }],
    ['a list that cannot be read', { entries, currentId: 'a', failReads: true }, { id: 'a', source: 'local' }],
  ];
  for (const [name, options, expected] of cases) {
    const { list } = setup(options);
    assert.deepEqual(await list.refreshCurrentProjectEntry(), expected, name);
  }

  const { list } = setup({ entries, currentId: 'a' });
  await list.refreshCurrentProjectEntry();
  await list.removeProjectEntryByPath('/a');
  assert.deepEqual(list.getCurrentProjectEntry(), { id: 'a', source: 'cloud' });
});

test('an icon released by its clean-up when replaced and when its project leaves the list', async () => {
  const icons = { a: { url: 'blob:a1' } };
  const { list, cleaned } = setup({ entries: [{ id: 'a', projectPath: '/a' }, { id: 'b', projectPath: '/b' }], icons });
  assert.equal((await list.loadAllProjects())[0].iconUrl, 'blob:a1');
  icons.a = { url: 'blob:a2' };
  await list.loadAllProjects();
  assert.deepEqual(cleaned, ['blob:a1']);
  await list.removeProjectEntry('a');
  assert.deepEqual(cleaned, ['blob:a1', 'blob:a2']);
});

test('a known id is merged keeping its first dates; a known folder under a new id is refused', async () => {
  const { list, stored } = setup({ entries: [{ id: 'a', projectPath: '/a', name: 'A', createdAt: 1, lastOpenedAt: null }] });
  await list.addProjectEntry({ id: 'a', projectPath: '/a', name: 'A2', createdAt: 9, lastOpenedAt: 9 });
  assert.deepEqual(stored(), [{ id: 'a', projectPath: '/a', name: 'A2', createdAt: 1, lastOpenedAt: 9 }]);
  await assert.rejects(list.addProjectEntry({ id: 'b', projectPath: '/a' }), { message: 'This project has already been added.' });
});
