"""Catalogues shaped like real folders and like the hard cases of the search, each drawn from a
fixed seed, for the benchmarks. Sizes are bytes; MB below is 2^20 as the window counts it."""

import random

KB = 1024
MB = 1024 * 1024
GB = 1024 * MB

# Targets as a user types them into the window: a number with "MB", so 4.7 GB is 4812.8 MB.
TARGETS = {
    "650 MB": 650 * MB,
    "700 MB": 700 * MB,
    "4.7 GB": 4700000000,
    "8.5 GB": 8500000000,
    "25 GB": 25000000000,
}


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


REALISTIC = [music, lossless_audio, photos, raw_photos, ebooks, mixed, videos, iso_images, hd_films]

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
]


def catalogue(shape, n, seed=2026):
    """The sizes of one catalogue, the same for the same shape, count and seed."""
    return shape(random.Random(f"{seed} {shape.__name__} {n}"), n)
