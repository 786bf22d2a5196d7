// The application database of a window run, written before it starts and read after it ends, with Python's
// sqlite3 (the table the key-value store keeps: kv(key, value JSON text)).
import { execFileSync } from 'node:child_process';
import path from 'node:path';

const WRITE = `import json, sqlite3, sys
con = sqlite3.connect(sys.argv[1])
con.execute('CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY, value TEXT)')
for key, value in json.loads(sys.argv[2]).items():
    con.execute('INSERT OR REPLACE INTO kv (key, value) VALUES (?, ?)', (key, json.dumps(value)))
con.commit()`;

const READ = `import json, sqlite3, sys
con = sqlite3.connect(sys.argv[1])
print(json.dumps({key: json.loads(value) for key, value in con.execute('SELECT key, value FROM kv')}))`;

export function writeAppDb(configDir, values) {
  execFileSync('python3', ['-c', WRITE, path.join(configDir, 'app.db'), JSON.stringify(values)]);
}

export function readAppDb(configDir) {
  return JSON.parse(execFileSync('python3', ['-c', READ, path.join(configDir, 'app.db')], { encoding: 'utf8' }));
}
