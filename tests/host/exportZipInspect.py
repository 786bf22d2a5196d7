"""Reads a distribution ZIP with Python's own zipfile module and prints what the export tests check, as JSON:
every entry with its date, method, sizes and the extra-field ids of its local header, and package.bin in base64."""
import base64
import json
import struct
import sys
import zipfile


def local_header(handle, offset):
    handle.seek(offset)
    fields = struct.unpack('<IHHHHHIIIHH', handle.read(30))
    name = handle.read(fields[9])
    extra = handle.read(fields[10])
    ids = []
    while len(extra) >= 4:
        kind, size = struct.unpack('<HH', extra[:4])
        ids.append(kind)
        extra = extra[4 + size:]
    return {'signature': fields[0], 'dosTime': fields[4], 'dosDate': fields[5], 'name': name.decode(), 'extraIds': ids}


def main(path):
    with zipfile.ZipFile(path) as archive, open(path, 'rb') as handle:
        entries = []
        for info in archive.infolist():
            entries.append({
                'name': info.filename,
                'dateTime': list(info.date_time),
                'method': info.compress_type,
                'size': info.file_size,
                'externalAttr': info.external_attr,
                'flagBits': info.flag_bits,
                'local': local_header(handle, info.header_offset),
                'data': base64.b64encode(archive.read(info.filename)).decode(),
            })
        print(json.dumps({'entries': entries, 'test': archive.testzip()}))


main(sys.argv[1])
