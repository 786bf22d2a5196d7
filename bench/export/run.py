"""Export benchmark: runs create_distribution_zip_streamed through the headless host on three generated
workloads and, in the same run, `zip -6 -r -X` of the same files as the reference. Prints wall time, CPU time,
peak memory and output size of both, and the ratio of wall times.

  python3 bench/export/run.py            (builds build/bench-export/velmora-host when VLM_HOST is not set)

Workloads: (1) about 500 MB of already-compressed media (incompressible bytes); (2) 300 same-sized 1280x720
PNG sprites that share most of their pixels; (3) 5,000 small files with many duplicates, a fifth of them
32x32 PNG icons. EXPORT_BENCH_MEDIA_MB changes the size of workload 1; EXPORT_BENCH_ONLY=13 runs only
workloads 1 and 3.
"""
import json
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
MEDIA_MB = int(os.environ.get('EXPORT_BENCH_MEDIA_MB', '500'))
ONLY = os.environ.get('EXPORT_BENCH_ONLY', '')


def host_path():
    if os.environ.get('VLM_HOST'):
        return os.path.abspath(os.environ['VLM_HOST'])
    build = os.path.join(ROOT, 'build', 'bench-export')
    if not os.path.exists(os.path.join(build, 'build.ninja')):
        subprocess.run(['cmake', '-S', ROOT, '-B', build, '-G', 'Ninja', '-DCMAKE_BUILD_TYPE=Release',
                        '-DVLM_WITH_GTK=OFF', '-DVLM_SITE_DIR=' + os.path.join(build, 'site')], check=True)
    subprocess.run(['ninja', '-C', build, '-j4', 'velmora-host'], check=True)
    return os.path.join(build, 'velmora-host')


def png(width, height, rows):
    """An RGBA PNG from raw rows (filter byte included), compressed at zlib's default level."""
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
    header = struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0)
    return b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(rows, 6)) + chunk(b'IEND', b'')


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as handle:
        handle.write(data)


def media_workload(folder):
    rng = random.Random(1)
    assets, total, index = [], 0, 0
    kinds = [('ogg', 'audio/ogg'), ('mp4', 'video/mp4'), ('webm', 'video/webm'), ('mp3', 'audio/mpeg')]
    while total < MEDIA_MB << 20:
        size = rng.randint(2 << 20, 18 << 20)
        ext, mime = kinds[index % len(kinds)]
        path = os.path.join(folder, 'media-%03d.%s' % (index, ext))
        write(path, os.urandom(size))
        assets.append({'id': 'm%03d' % index, 'path': path, 'mime': mime})
        total += size
        index += 1
    return assets


def sprite_workload(folder):
    width, height = 1280, 720
    rng = random.Random(2)
    # A shared picture: smooth shading with some grain, opaque in the middle, transparent at the sides.
    base = bytearray()
    for y in range(height):
        row = bytearray(b'\x00')
        for x in range(width):
            alpha = 255 if 200 <= x < 1080 else 0
            row += bytes(((x + rng.randint(0, 3)) & 255, (y * 2) & 255, (x ^ y) & 255, alpha))
        base += row
    assets = []
    stride = width * 4 + 1
    for i in range(300):
        image = bytearray(base)
        # Each sprite differs in a 96x96 patch (a face) at one of a few places.
        left, top = 300 + (i % 5) * 128, 100 + (i // 5 % 4) * 128
        colour = bytes(((i * 37) & 255, (i * 91) & 255, 80, 255))
        for y in range(top, top + 96):
            start = y * stride + 1 + left * 4
            image[start:start + 96 * 4] = colour * 96
        path = os.path.join(folder, 'sprite-%03d.png' % i)
        write(path, png(width, height, bytes(image)))
        assets.append({'id': 's%03d' % i, 'path': path, 'mime': 'image/png'})
    return assets


def small_workload(folder):
    rng = random.Random(3)
    texts = [json.dumps({'line': i, 'text': 'word ' * rng.randint(20, 2000)}).encode() for i in range(800)]
    icons = []
    for i in range(200):
        rows = b''.join(b'\x00' + b''.join(bytes(((x * i) & 255, (y * 5) & 255, i & 255, 255 if (x + y) % 7 else 0))
                                            for x in range(32)) for y in range(32))
        icons.append(png(32, 32, rows))
    assets = []
    for i in range(5000):
        if i % 5 == 0:
            data, mime, ext = icons[rng.randrange(len(icons))], 'image/png', 'png'
        else:
            data, mime, ext = texts[rng.randrange(len(texts))], 'application/json', 'json'
        path = os.path.join(folder, 'f%02d' % (i % 50), 'file-%04d.%s' % (i, ext))
        write(path, data)
        assets.append({'id': 'f%04d' % i, 'path': path, 'mime': mime})
    return assets


def measure(argv, request=None, cwd=None):
    """Runs a process to its end under GNU time (a small parent, so the peak is the process's own);
    returns its output, wall seconds, CPU seconds and peak resident MB. A host gets `request` and keeps its
    standard input open until it has answered: a host that meets the end of its input before its main loop
    runs never ends."""
    with tempfile.NamedTemporaryFile('r') as report:
        timed = ['/usr/bin/time', '-o', report.name, '-f', '%e %U %S %M'] + argv
        child = subprocess.Popen(timed, cwd=cwd, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                 stderr=subprocess.DEVNULL, text=True)
        output = ''
        if request is not None:
            child.stdin.write(request)
            child.stdin.flush()
            output = child.stdout.readline()
        child.stdin.close()
        output += child.stdout.read()
        if child.wait() != 0:
            raise SystemExit('%s failed' % argv[0])
        wall, user, system, peak_kb = report.read().split()[-4:]
    return output, float(wall), float(user) + float(system), int(peak_kb) / 1024


def run_export(host, config, assets, output):
    request = {'id': 1, 'cmd': 'create_distribution_zip_streamed',
               'args': {'outputPath': output, 'assets': assets, 'instructionsJson': '{"projectData":{}}',
                        'indexHtml': '<!doctype html>', 'mainJs': 'start();'}}
    out, wall, cpu, peak = measure([host, '--config-dir', config, '--grant', os.path.dirname(output)],
                                   json.dumps(request) + '\n')
    reply = json.loads(out.splitlines()[0])
    if not reply['ok']:
        raise SystemExit('export failed: ' + reply['error'])
    return reply['value'], wall, cpu, peak


def main():
    host = host_path()
    work = tempfile.mkdtemp(prefix='vlm-export-bench-')
    config = os.path.join(work, 'config')
    os.makedirs(config)
    try:
        origin = json.dumps({'id': 1, 'cmd': 'get_project_media_server_origin', 'args': {}}) + '\n'
        _, idle_wall, idle_cpu, idle_peak = measure([host, '--config-dir', config], origin)
        print('%d cores, load average %.1f; host start, one command, stop: %.2f s wall, %.2f s CPU, %.0f MB peak' % (
            os.cpu_count(), os.getloadavg()[0], idle_wall, idle_cpu, idle_peak))
        print('%-28s %9s | %-7s %8s %8s %9s %9s | %s' % ('workload', 'input MB', 'tool', 'wall s', 'CPU s',
                                                         'peak MB', 'out MB', 'wall ratio'))
        workloads = [('1 media ~%d MB' % MEDIA_MB, media_workload), ('2 sprites 300x1280x720', sprite_workload),
                     ('3 small files 5,000', small_workload)]
        for name, build in workloads:
            if ONLY and name[0] not in ONLY:
                continue
            folder = os.path.join(work, 'w')
            assets = build(folder)
            size = sum(os.path.getsize(a['path']) for a in assets) / 2**20
            subprocess.run(['sync'])
            zip_out = os.path.join(work, 'ref.zip')
            _, z_wall, z_cpu, z_peak = measure(['zip', '-q', '-6', '-r', '-X', zip_out, '.'], cwd=folder)
            ours_out = os.path.join(work, 'ours.zip')
            stats, wall, cpu, peak = run_export(host, config, assets, ours_out)
            print('%-28s %9.1f | %-7s %8.2f %8.2f %9.0f %9.1f |' % (name, size, 'zip -6', z_wall, z_cpu, z_peak,
                                                                   os.path.getsize(zip_out) / 2**20))
            print('%-28s %9s | %-7s %8.2f %8.2f %9.0f %9.1f | %.2f' % ('', '', 'export', wall, cpu, peak,
                                                                      stats['zipBytes'] / 2**20, wall / z_wall))
            print('%-28s   stats %s' % ('', json.dumps(stats)))
            shutil.rmtree(folder)
            os.remove(zip_out)
            os.remove(ours_out)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    sys.exit(main())
