#!/usr/bin/env python3
"""Changes one byte of a kept run's assets pack at a time, at COUNT places
drawn from SEED, and starts the program on each changed pack: every one must
be refused (a non-zero exit) with a message that names the file and, for a
byte past the header, the region the byte lies in.

    tools/pack_flip_check.py BUILD [COUNT [SEED [PACK]]]

BUILD is a build folder (its write_end_to_end_runs writes the packs, its
bin/dustmoor-arcade reads them); PACK is one of the kept runs' packs
(attract.assets by default). Prints one line a place and a summary; exits
with 1 when any changed pack loads or is refused without naming its file and
region.
"""
import os
import random
import struct
import subprocess
import sys
import tempfile

REGIONS = ["program", "sound", "tiles", "sprites", "samples", "eeprom"]


def region_ranges(pack):
    """(first, end, name) of each region's record and CRC-32 in the pack."""
    ranges = []
    at = 12
    for name in REGIONS:
        count = struct.unpack_from("<I", pack, at)[0]
        lengths = sum(struct.unpack_from("<I", pack, at + 8 + 8 * i)[0] for i in range(count))
        end = at + 4 + 8 * count + ((lengths + 3) & ~3) + 4
        ranges.append((at, end, name))
        at = end
    if at != len(pack):
        sys.exit("the pack is not of the layout this script reads (%d of %d bytes)" % (at, len(pack)))
    return ranges


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build = os.path.realpath(sys.argv[1])
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 40
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 76
    pack_name = sys.argv[4] if len(sys.argv) > 4 else "attract.assets"
    program = os.path.join(build, "bin", "dustmoor-arcade")
    with tempfile.TemporaryDirectory(prefix="dustmoor-flips-") as work:
        runs = os.path.join(work, "runs")
        os.mkdir(runs)
        subprocess.run([os.path.join(build, "tests", "end_to_end", "write_end_to_end_runs"), runs], check=True,
                       stdout=subprocess.DEVNULL)
        with open(os.path.join(runs, pack_name), "rb") as f:
            pack = f.read()
        ranges = region_ranges(pack)
        script = os.path.join(work, "end.script")
        with open(script, "w") as f:
            f.write("2 end\n")
        environment = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", BRIMVAULT_DATA=work + "/")

        def start(path):
            return subprocess.run([program, "--assets", path, "--script", script, "--fast"], env=environment,
                                  stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                  text=True, timeout=120)

        whole = start(os.path.join(runs, pack_name))
        if whole.returncode != 0:
            sys.exit("the unchanged pack does not load: " + whole.stderr.strip())
        draw = random.Random(seed)
        changed = os.path.join(work, "changed.assets")
        failures = 0
        for _ in range(count):
            at = draw.randrange(len(pack))
            bit = 1 << draw.randrange(8)
            with open(changed, "wb") as f:
                f.write(pack[:at] + bytes([pack[at] ^ bit]) + pack[at + 1:])
            region = next((name for first, end, name in ranges if first <= at < end), None)
            result = start(changed)
            message = result.stderr.strip().splitlines()[-1] if result.stderr.strip() else ""
            named = changed in message and (region is None or "(its %s region)" % region in message)
            good = result.returncode != 0 and named
            failures += not good
            print("%s byte %d (%s), bit %d: exit %d: %s" % ("ok  " if good else "FAIL", at,
                                                            region or "header", bit, result.returncode, message))
        print("%d of %d changed packs refused with the file and region named (seed %d, %s)" %
              (count - failures, count, seed, pack_name))
        return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
