"""Catalogues shaped like real folders and like the hard cases of the search, each drawn from a
fixed seed, for the benchmarks. Sizes are bytes; MB below is 2^20 as the window counts it."""

import random

KB = 1024
MB = 1024 * 1024
GB = 1024 * MB
SECTOR = 2048
VOB_SIZE = 1073709056  # the title VOB files of a DVD-Video disc
ALIGNED_UNIT = 6144  # a Blu-ray stream's aligned unit
FAT32_LIMIT = 4294967295  # the largest file FAT32 holds

# Targets as a user types them into the window: a number with "MB", so 4.7 GB is 4812.8 MB.
TARGETS = {
    "1.44 MB": 1474560,  # a floppy disk to the byte
    "100 MB": 100 * MB,
    "650 MB": 650 * MB,
    "700 MB": 700 * MB,
    "4.7 GB": 4700000000,
    "8.5 GB": 8500000000,
    "25 GB": 25000000000,
    "25,025,314,816": 25025314816,  # a single-layer Blu-ray to the byte
    "50 GB": 50000000000,
    "50,050,629,632": 50050629632,  # a dual-layer Blu-ray to the byte
    "2 GiB": 2 * GB,
    "4 GiB - 1": FAT32_LIMIT,
    "16 GB": 16000000000,
    "100 GB": 100000000000,
}
# The targets every folder and family is run onto.
MEDIA = ["650 MB", "700 MB", "4.7 GB", "8.5 GB", "25 GB", "25,025,314,816", "50 GB"]


def uniform(rng, low, high):
    return rng.randint(int(low), int(high))


def music(rng, n):
    return [uniform(rng, 3 * MB, 12 * MB) for _ in range(n)]


def lossless_audio(rng, n):
    return [uniform(rng, 5 * MB, 150 * MB) for _ in range(n)]


def photos(rng, n):
    return [uniform(rng, 1 * MB, 8 * MB) for _ in range(n)]


def raw_photos(rng, n):
    return [uniform(rng, 15 * MB, 60 * MB) for _ in range(n)]


def ebooks(rng, n):
    # Mostly small, a few large scans: log-uniform from 100 KB to 20 MB.
    return [int(100 * KB * (200 ** rng.random())) for _ in range(n)]


def mixed(rng, n):
    videos = max(1, n // 12)
    sizes = [uniform(rng, 4 * KB, 5 * MB) for _ in range(n - videos)]
    for _ in range(videos):
        sizes.insert(rng.randrange(len(sizes) + 1), uniform(rng, 200 * MB, 1400 * MB))
    return sizes


def videos(rng, n):
    # Episodes of 150 MB to 1.2 GB, and one film of 0.7 to 2 GB in four.
    return [uniform(rng, 700e6, 2e9) if rng.random() < 0.25 else uniform(rng, 150e6, 1.2e9)
            for _ in range(n)]


def iso_images(rng, n):
    return [uniform(rng, 300 * MB, 8 * GB) for _ in range(n)]


def hd_films(rng, n):
    return [uniform(rng, 1e9, 15e9) for _ in range(n)]


def camera_recordings(rng, n):
    # A camera splits each recording into chapters at the FAT32 limit, the last one shorter;
    # a few short clips lie between them.
    sizes = []
    while len(sizes) < n:
        if rng.random() < 0.2:
            sizes.append(uniform(rng, 20 * MB, 2 * GB))
        else:
            sizes += [FAT32_LIMIT] * uniform(rng, 2, 12) + [uniform(rng, 1 * MB, FAT32_LIMIT - 1)]
    return sizes[:n]


def podcasts(rng, n):
    # Episodes at 128 kbit/s, 16,000 bytes per second of 10 to 120 minutes, each with the same
    # 45,231-byte tag: every size is 45,231 modulo 16,000.
    return [16000 * uniform(rng, 600, 7200) + 45231 for _ in range(n)]


def dvd_video(rng, n):
    # Rips of DVD-Video discs: per disc VIDEO_TS.IFO, .BUP and .VOB, then per title set its
    # IFO and BUP, a menu VOB and the title VOBs of 1,073,709,056 bytes, the last one shorter.
    # Every size is a whole number of 2,048-byte sectors.
    sizes = []
    while len(sizes) < n:
        info = SECTOR * uniform(rng, 6, 12)
        sizes += [info, info, SECTOR * uniform(rng, 0, 200) or SECTOR]
        for _ in range(uniform(rng, 1, 4)):
            title_info = SECTOR * uniform(rng, 10, 60)
            sizes += [title_info, title_info, SECTOR * uniform(rng, 1, 30000)]
            sizes += [VOB_SIZE] * uniform(rng, 0, 6) + [SECTOR * uniform(rng, 1, VOB_SIZE // SECTOR)]
    return sizes[:n]


def bluray_streams(rng, n):
    # The stream files of Blu-ray discs: aligned units of 6,144 bytes, from short clips and
    # menus to main features of 15 to 40 GB.
    sizes = []
    for _ in range(n):
        if rng.random() < 0.1:
            sizes.append(ALIGNED_UNIT * uniform(rng, 15e9 / ALIGNED_UNIT, 40e9 / ALIGNED_UNIT))
        else:
            sizes.append(ALIGNED_UNIT * uniform(rng, 1, 2e9 / ALIGNED_UNIT))
    return sizes


def blocks_of_4096(rng, n):
    # Disk images, databases, preallocated files: whole 4,096-byte blocks, 1 MB to 4 GB.
    return [4096 * int(256 * (4096 ** rng.random())) for _ in range(n)]


def arithmetic_steps(rng, n):
    # Sizes in arithmetic progression: a first size of 1 to 10 MB and a step of 0.2 to 1 MB.
    first, step = uniform(rng, 1e6, 1e7), uniform(rng, 2e5, 1e6)
    sizes = [first + k * step for k in range(n)]
    rng.shuffle(sizes)
    return sizes


def coarse_units(rng, n):
    # One to four units of 64 MB plus under a kilobyte.
    return [uniform(rng, 1, 4) * 64 * MB + uniform(rng, 0, 999) for _ in range(n)]


def powers_of_two(rng, n):
    # Powers of two from 4 KB to 4 GB, each up to 7 bytes off.
    return [2 ** uniform(rng, 12, 32) + uniform(rng, -7, 7) for _ in range(n)]


def powers_of_two_100_off(rng, n):
    # The same, each up to 100 bytes off: the offsets of all files add up to several 4 KB.
    return [2 ** uniform(rng, 12, 32) + uniform(rng, -100, 100) for _ in range(n)]


def binary_multiples(rng, n):
    # Images of 1, 3, 5 or 7 times a power of two from 4 KB on (768 MB, 1.5 GB, 3 GB), up to 7 bytes off.
    return [(2 * uniform(rng, 0, 3) + 1) * 2 ** uniform(rng, 12, 30) + uniform(rng, -7, 7) for _ in range(n)]


def round_decimal(rng, n):
    # 1, 2 or 5 times a power of ten from 10 KB to 5 GB, up to 7 bytes off: test files, round splits.
    return [(1, 2, 5)[uniform(rng, 0, 2)] * 10 ** uniform(rng, 4, 9) + uniform(rng, -7, 7) for _ in range(n)]


def round_with_others(rng, n):
    # Four in five sizes powers of two up to 7 bytes off, the others anything from 4 KB to 2 GB.
    return [2 ** uniform(rng, 12, 32) + uniform(rng, -7, 7) if uniform(rng, 1, 5) < 5 else uniform(rng, 4096, 2 ** 31)
            for _ in range(n)]


def mib_plus_noise(rng, n):
    # Whole MB of 1 to 32 plus 0 to 4095 bytes, as files padded to whole blocks would be.
    return [uniform(rng, 1, 32) * MB + uniform(rng, 0, 4095) for _ in range(n)]


def two_sizes(rng, n):
    sizes = [5000000] * (n // 2) + [5000003] * (n - n // 2)
    rng.shuffle(sizes)
    return sizes


def one_to_twenty_mib(rng, n):
    # Whole MB of 1 to 20 plus under a kilobyte: no fill can meet the target exactly.
    return [uniform(rng, 1, 20) * MB + uniform(rng, 0, 999) for _ in range(n)]


def split_archives(rng, n):
    # Sets of 10 to 60 volumes of 100 MB, each ending in one shorter last volume.
    sizes = []
    while len(sizes) < n:
        volumes = min(uniform(rng, 10, 60), n - len(sizes))
        sizes += [100 * MB] * (volumes - 1) + [uniform(rng, 1, 100 * MB - 1)]
    return sizes


def cd_rips(rng, n):
    return [uniform(rng, 690e6, 700e6) for _ in range(n)]


def tv_episodes(rng, n):
    # Episodes of 350 to 1,400 MB, each with its subtitles of 20 to 90 KB.
    sizes = []
    while len(sizes) < n:
        sizes += [uniform(rng, 350 * MB, 1400 * MB), uniform(rng, 20 * KB, 90 * KB)]
    return sizes[:n]


def virtual_machines(rng, n):
    # Disk images and snapshots in whole GiB of 1 to 8; one file in five a few KB to 60 MB
    # (configurations, logs, memory states).
    return [uniform(rng, 4 * KB, 60 * MB) if rng.random() < 0.2 else uniform(rng, 1, 8) * GB for _ in range(n)]


def raw_bursts(rng, n):
    # Bursts of 5 to 30 raw frames of 20 to 30 MB, the frames of a burst within 200 bytes of
    # each other.
    sizes = []
    while len(sizes) < n:
        frame = uniform(rng, 20 * MB, 30 * MB)
        sizes += [frame + uniform(rng, -100, 100) for _ in range(uniform(rng, 5, 30))]
    return sizes[:n]


def powers_of_three(rng, n):
    # Powers of three from 3^4 to 3^20, each up to 7 bytes off.
    return [3 ** uniform(rng, 4, 20) + uniform(rng, -7, 7) for _ in range(n)]


def fibonacci_tens(rng, n):
    # Ten times the Fibonacci numbers from F(10) to F(40), each up to 7 bytes off.
    fibonacci = [0, 1]
    while len(fibonacci) <= 40:
        fibonacci.append(fibonacci[-1] + fibonacci[-2])
    return [10 * fibonacci[uniform(rng, 10, 40)] + uniform(rng, -7, 7) for _ in range(n)]


def mp3_bitrates(rng, n):
    # Two to ten minutes at 16,000 or 40,000 bytes a second, with one of three tags.
    tags = (4096, 45231, 128 * KB)
    return [rng.choice((16000, 40000)) * uniform(rng, 120, 600) + rng.choice(tags) for _ in range(n)]


def two_clusters(rng, n):
    # 40 files near 100 MB and the rest near 37 MB, each within 50 KB.
    large = min(40, n)
    sizes = [100 * MB + uniform(rng, -50 * KB, 50 * KB) for _ in range(large)]
    sizes += [37 * MB + uniform(rng, -50 * KB, 50 * KB) for _ in range(n - large)]
    rng.shuffle(sizes)
    return sizes


def round_decimal_with_others(rng, n):
    # Four in five sizes 1, 2 or 5 times a power of ten from 10 KB to 5 GB, up to 7 bytes off;
    # the others anything from 4 KB to 2 GB.
    return [(1, 2, 5)[uniform(rng, 0, 2)] * 10 ** uniform(rng, 4, 9) + uniform(rng, -7, 7) if uniform(rng, 1, 5) < 5
            else uniform(rng, 4096, 2 ** 31) for _ in range(n)]


def whole_gib_and_small(rng, n):
    # Forty files of 1 to 64 whole GiB, the rest small files of under 30 MB in all.
    large = min(40, n)
    sizes = [uniform(rng, 1, 64) * GB for _ in range(large)]
    sizes += [uniform(rng, 1, 30 * MB // max(1, n - large)) for _ in range(n - large)]
    rng.shuffle(sizes)
    return sizes


def first_cluster_less_one(sizes):
    """The sum of the files near 100 MB, less a byte: every fill of them but one is short."""
    return sum(size for size in sizes if size > 50 * MB) - 1


REALISTIC = [music, lossless_audio, photos, raw_photos, ebooks, mixed, videos, iso_images, hd_films,
             camera_recordings, podcasts, dvd_video, bluray_streams, blocks_of_4096]

# Further targets for some folders.
EXTRA_MEDIA = {camera_recordings: ["50,050,629,632"]}

# The hard families: (shape, file counts, target names).
HARD = [
    (videos, [254], ["4.7 GB", "25 GB"]),
    (hd_films, [254], ["25 GB"]),
    (lossless_audio, [254], ["650 MB"]),
    (mib_plus_noise, [60, 100, 150, 200, 254], ["650 MB"]),
    (two_sizes, [254], ["650 MB"]),
    (one_to_twenty_mib, [254], ["650 MB"]),
    (split_archives, [60, 100, 200], ["4.7 GB"]),
    (split_archives, [100, 150, 200, 254], ["650 MB"]),
    (cd_rips, [60, 100, 150], ["4.7 GB"]),
    (arithmetic_steps, [254], MEDIA),
    (coarse_units, [254], MEDIA),
    (powers_of_two, [254], MEDIA),
    (powers_of_two_100_off, [254], MEDIA),
    (binary_multiples, [254], MEDIA),
    (round_decimal, [254], MEDIA),
    (round_with_others, [254], MEDIA),
]


# Folders of the shapes users have, each with the targets it kept the search waiting on; their
# goal depends on the plain program's time, which is run beside them.
REALISTIC_WITH_DP = [
    (tv_episodes, ["700 MB", "2 GiB", "4.7 GB", "8.5 GB", "16 GB", "25 GB"]),
    (virtual_machines, ["4 GiB - 1", "4.7 GB", "8.5 GB", "16 GB", "25 GB", "50 GB", "100 GB"]),
    (raw_bursts, ["650 MB", "4.7 GB", "8.5 GB"]),
]

# Constructed families from the same principles: sizes sharing a structure plus noise, and a few
# large files among many small ones. A target may be a function of the sizes.
CONSTRUCTED = [
    (powers_of_three, ["1.44 MB", "100 MB", "650 MB"]),
    (fibonacci_tens, ["1.44 MB", "100 MB", "650 MB"]),
    (mp3_bitrates, ["100 MB", "650 MB"]),
    (two_clusters, ["650 MB", first_cluster_less_one]),
    (round_decimal_with_others, ["100 MB", "650 MB", "4.7 GB", "4 GiB - 1"]),
    (whole_gib_and_small, ["16 GB", "25 GB", "50 GB", "100 GB"]),
]


def catalogue(shape, n, seed=2026):
    """The sizes of one catalogue, the same for the same shape, count and seed."""
    return shape(random.Random(f"{seed} {shape.__name__} {n}"), n)
