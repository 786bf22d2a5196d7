"""Reads a project.db with Python's sqlite3 and prints its contents as JSON, for the project tests."""
import json
import sqlite3
import sys


def as_json(value):
    if isinstance(value, bytes):
        value = value.decode("utf-8")
    return json.loads(value) if value not in (None, "") else None


def main(path):
    db = sqlite3.connect(f"file:{path}?mode=ro", uri=True)
    db.row_factory = sqlite3.Row
    drafts = [
        {"id": row["id"], "type": row["type"], "partition": row["partition"], "payload": as_json(row["payload"])}
        for row in db.execute("SELECT id, type, partition, payload FROM local_drafts ORDER BY draft_clock")
    ]
    checkpoints = [
        {"view": row["view_name"], "partition": row["partition"], "version": row["view_version"],
         "lastCommittedId": row["last_committed_id"], "value": as_json(row["value"])}
        for row in db.execute("SELECT * FROM materialized_view_state ORDER BY view_name, partition")
    ]
    print(json.dumps({
        "userVersion": db.execute("PRAGMA user_version").fetchone()[0],
        "journalMode": db.execute("PRAGMA journal_mode").fetchone()[0],
        "committedCount": db.execute("SELECT COUNT(*) FROM committed_events").fetchone()[0],
        "drafts": drafts,
        "checkpoints": checkpoints,
        "appState": {row["key"]: as_json(row["value"]) for row in db.execute("SELECT key, value FROM app_state")},
    }))


main(sys.argv[1])
