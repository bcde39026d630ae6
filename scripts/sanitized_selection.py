#!/usr/bin/env python3
"""Chooses which tests that check the program from outside run a second time
on the sanitized program (test.sh), by the code they reach.

  scripts/sanitized_selection.py --normal-build DIR --work DIR [--jobs N]

Every test of the sanitized build runs on its own (those in the test process
are always kept), and so does every test of the normal build labelled
outside, on a program built like the sanitized one with --coverage. Each
run writes its coverage into a folder of its own (GCOV_PREFIX); gcov then
gives the lines and branch directions of the program's own sources (host/,
machine/, presentation/, palette/, textscreen/, dos/) that it reached. Of
the outside tests, the fewest by time are kept that together reach every
line and branch that any of them reaches beyond the in-process tests
(greedy: the most not yet reached per second first). The others are
written to tests/sanitized_left_out.txt: they still run in the normal
build.

--normal-build is a configured and built normal build of this tree (e.g.
build-test-normal of a test.sh run); --work holds the coverage build and
the runs' folders (a few GB).
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import time
from concurrent.futures import ThreadPoolExecutor

SOURCE_DIRS = ('host', 'machine', 'presentation', 'palette', 'textscreen', 'dos')
LIST_NAME = 'tests/sanitized_left_out.txt'


def fail(message):
    print('sanitized_selection.py: ' + message, file=sys.stderr)
    sys.exit(1)


def run(command, **kwargs):
    result = subprocess.run(command, capture_output=True, text=True, **kwargs)
    if result.returncode != 0:
        fail('%s failed:\n%s%s' % (' '.join(command), result.stdout[-2000:], result.stderr[-2000:]))
    return result.stdout


def listed_tests(build, *labels):
    """(index, name) of the tests of `build` with every label given."""
    command = ['ctest', '--test-dir', build, '-N']
    for label in labels:
        command += ['-L', label]
    tests = []
    for line in run(command).splitlines():
        match = re.match(r'\s*Test\s+#(\d+): (.*)$', line)
        if match:
            tests.append((int(match.group(1)), match.group(2)))
    return tests


def base_name(name):
    """A test's name without the parameter's bytes ctest adds to it."""
    return name.split('  # GetParam() = ')[0]


# Linked into the coverage build's programs: the counters are written also
# when a program leaves without exit(), by _exit or by raising again the
# signal that ends it (a break, SIGTERM, a fault), as the program does.
FLUSH_C = r"""
extern void __gcov_dump(void);
extern void __real__exit(int);
extern int __real_raise(int);
void __wrap__exit(int status) { __gcov_dump(); __real__exit(status); }
int __wrap_raise(int signal_number) { __gcov_dump(); return __real_raise(signal_number); }
"""


def reached(folder, source_root):
    """The product lines and branch directions a run's .gcda files hold;
    None when the run left none, or gcov could not read them (a file size
    limit cut them short): what it reaches is then unknown."""
    prefix = tuple(os.path.join(source_root, d) + os.sep for d in SOURCE_DIRS)
    gcdas = []
    for base, _, files in os.walk(folder):
        for name in files:
            if name.endswith('.gcda'):
                gcda = os.path.join(base, name)
                gcno = gcda[len(folder):][:-len('.gcda')] + '.gcno'
                link = gcda[:-len('.gcda')] + '.gcno'
                if os.path.exists(gcno) and not os.path.lexists(link):
                    os.symlink(gcno, link)
                gcdas.append(gcda)
    if not gcdas:
        return None
    result = subprocess.run(['gcov', '--json-format', '--stdout', '-b'] + gcdas, cwd=folder,
                            capture_output=True, text=True)
    if result.returncode != 0 or re.search(r'corrupt|cannot|overflow', result.stderr):
        return None
    items = set()
    out = result.stdout
    for document in out.splitlines():
        if not document.startswith('{'):
            continue
        for source in json.loads(document)['files']:
            path = os.path.normpath(source['file'])
            if not path.startswith(prefix):
                continue
            rel = os.path.relpath(path, source_root)
            for line in source['lines']:
                if line['count'] > 0:
                    items.add('L %s:%d' % (rel, line['line_number']))
                for i, branch in enumerate(line.get('branches', [])):
                    if branch['count'] > 0 and not branch['throw']:
                        items.add('B %s:%d:%d' % (rel, line['line_number'], i))
    return items


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0],
                                     formatter_class=argparse.RawDescriptionHelpFormatter,
                                     epilog=__doc__.split('\n\n', 1)[1])
    parser.add_argument('--normal-build', required=True, help='a built normal build of this tree')
    parser.add_argument('--work', required=True, help='a folder for the coverage build and runs')
    parser.add_argument('--jobs', type=int, default=os.cpu_count(), help='tests at once')
    args = parser.parse_args()
    source_root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    normal = os.path.abspath(args.normal_build)
    work = os.path.abspath(args.work)
    for tool in ('cmake', 'ctest', 'gcov', 'ninja'):
        if shutil.which(tool) is None:
            fail('%s is missing (scripts/setup.sh test installs it)' % tool)
    if not os.path.exists(os.path.join(normal, 'CTestTestfile.cmake')):
        fail('%s is not a configured build (no CTestTestfile.cmake)' % normal)
    outside = listed_tests(normal, 'outside')
    if not outside:
        fail('%s has no tests labelled outside: build it first' % normal)

    coverage = os.path.join(work, 'coverage')
    print('building the coverage build in %s' % coverage, flush=True)
    os.makedirs(work, exist_ok=True)
    flush_c = os.path.join(work, 'flush_counters.c')
    flush_o = os.path.join(work, 'flush_counters.o')
    with open(flush_c, 'w') as out:
        out.write(FLUSH_C)
    run(['cc', '-c', '-O1', flush_c, '-o', flush_o])
    run(['cmake', '-S', source_root, '-B', coverage, '-G', 'Ninja',
         '-DCMAKE_BUILD_TYPE=RelWithDebInfo', '-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG',
         '-DANSILOADER_SANITIZE=ON', '-DANSILOADER_BENCHMARKS=OFF',
         '-DANSILOADER_UNITY_TESTS=ON', '-DANSILOADER_TEST_PCH=ON', '-DANSILOADER_UNITY_LIBRARIES=ON',
         '-DCMAKE_CXX_FLAGS=--coverage -fprofile-update=atomic',
         '-DCMAKE_EXE_LINKER_FLAGS=--coverage -Wl,--wrap=_exit -Wl,--wrap=raise ' + flush_o])
    run(['cmake', '--build', coverage, '-j%d' % args.jobs])
    inside = listed_tests(coverage)
    program = os.path.join(coverage, 'ansiloader')

    runs = os.path.join(work, 'runs')
    shutil.rmtree(runs, ignore_errors=True)
    jobs = [('i', n, name, coverage) for n, name in inside] + \
           [('o', n, name, normal) for n, name in outside]

    def one(job):
        kind, n, name, build = job
        folder = os.path.join(runs, '%s%d' % (kind, n))
        os.makedirs(folder)
        env = dict(os.environ, GCOV_PREFIX=folder, GCOV_PREFIX_STRIP='0')
        if kind == 'o':
            env['ANSILOADER_BINARY'] = program
        start = time.monotonic()
        result = subprocess.run(['ctest', '--test-dir', build, '-I', '%d,%d' % (n, n)], env=env,
                                capture_output=True, text=True)
        seconds = time.monotonic() - start
        if result.returncode != 0:
            fail('%s failed in the coverage run:\n%s' % (name, result.stdout[-3000:]))
        return job, seconds, reached(folder, source_root)

    print('running %d tests one by one' % len(jobs), flush=True)
    with ThreadPoolExecutor(max_workers=args.jobs) as pool:
        results = list(pool.map(one, jobs))

    base = set()
    candidates = []
    unknown = []
    for (kind, n, name, _), seconds, items in results:
        if kind == 'i':
            base |= items or set()
        elif items is None:
            unknown.append(name)
        else:
            candidates.append((name, seconds, items))
    wanted = set().union(*(items for _, _, items in candidates)) - base
    total_items = len(wanted)
    kept = []
    while wanted:
        name, seconds, items = max(candidates,
                                   key=lambda c: len(c[2] & wanted) / max(c[1], 0.05))
        gain = len(items & wanted)
        if gain == 0:
            break
        kept.append((name, seconds, gain))
        wanted -= items
    kept_names = {name for name, _, _ in kept}
    left_out = sorted({base_name(name) for name, _, _ in candidates if name not in kept_names} -
                      {base_name(name) for name in unknown})
    all_seconds = sum(seconds for _, seconds, _ in candidates)
    kept_seconds = sum(seconds for _, seconds, _ in kept)
    with open(os.path.join(source_root, LIST_NAME), 'w') as out:
        out.write('# The tests from outside (label outside) whose run on the sanitized\n'
                  '# program takes it to no line or branch of its sources that the\n'
                  '# in-process tests and the other outside tests do not reach. test.sh\n'
                  '# runs them in the normal build only (the label sanitized_left_out).\n'
                  '# Made by scripts/sanitized_selection.py (see its --help); remade when\n'
                  '# tests or code change much. A test not named here runs both ways.\n'
                  '# %d outside tests, %d kept (%d of them as their counters could not\n'
                  '# be read), %d left out; %d lines and branches only outside tests\n'
                  '# reach; their time %.0f s, the kept ones %.0f s.\n'
                  % (len(candidates) + len(unknown), len(kept) + len(unknown), len(unknown),
                     len(left_out), total_items, all_seconds, kept_seconds))
        for name in left_out:
            out.write(name + '\n')
    for name, seconds, gain in kept:
        print('  kept: +%d %s (%.1f s)' % (gain, base_name(name), seconds))
    for name in unknown:
        print('  kept, its counters unread: %s' % base_name(name))
    print('%d of %d outside tests kept (%.0f of %.0f s); %s written'
          % (len(kept), len(candidates), kept_seconds, all_seconds, LIST_NAME))


if __name__ == '__main__':
    main()
