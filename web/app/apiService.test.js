import assert from 'node:assert/strict';
import { test } from 'node:test';
import { defaultBaseUrl } from './apiService.js';

test('the default base address follows the page it runs on', () => {
  const account = { baseUrl: 'https://api.example.org', loopbackAddress: '127.0.0.1:8787' };
  const cases = [
    ['the window\'s own page', 'velmora://localhost/projects', 'https://api.example.org'],
    ['a page on another host', 'https://editor.example.org/', 'https://api.example.org'],
    ['a loopback page', 'http://127.0.0.1:4000/projects', 'http://127.0.0.1:8787'],
    ['a loopback page naming its service', 'http://localhost:4000/?apiBaseUrl=http://localhost:9000/api', 'http://localhost:9000/api'],
    ['an IPv6 loopback page naming its service', 'http://[::1]:4000/?apiBaseUrl=https://[::1]:9000', 'https://[::1]:9000'],
    ['a loopback page naming a remote service', 'http://127.0.0.1:4000/?apiBaseUrl=https://evil.example/', 'http://127.0.0.1:8787'],
    ['a loopback page naming no web address', 'http://127.0.0.1:4000/?apiBaseUrl=ftp://127.0.0.1/', 'http://127.0.0.1:8787'],
    ['another page naming a loopback service', 'https://editor.example.org/?apiBaseUrl=http://127.0.0.1:9000', 'https://api.example.org'],
  ];
  for (const [name, page, expected] of cases) assert.equal(defaultBaseUrl(new URL(page), account), expected, name);
});
