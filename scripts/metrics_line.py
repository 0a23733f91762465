"""Scrapes a running service's Prometheus metrics and says in one line what
they show: the packets done with by outcome, the last finished packet and
the lag. Waits until the last finished packet is at least LAST (its counters
follow its commits), at most --wait seconds.

    /usr/bin/python3 scripts/metrics_line.py ADDRESS:PORT [LAST] [--wait SECONDS]
    /usr/bin/python3 scripts/metrics_line.py ADDRESS:PORT --raw     (the whole text, as curl shows it)

Exits 1 with a line that says why when nothing answers there.
"""

import argparse
import re
import sys
import time
import urllib.request

SAMPLE = re.compile(r'^(\w+)(?:\{([^}]*)\})? (\S+)$')
LABEL = re.compile(r'(\w+)="([^"]*)"')


def samples(text):
    """(name, labels, value) of every sample of a text exposition."""
    found = []
    for line in text.splitlines():
        match = SAMPLE.match(line)
        if match and not line.startswith("#"):
            found.append((match.group(1), dict(LABEL.findall(match.group(2) or "")), float(match.group(3))))
    return found


def summary(found):
    """What the metrics show, in one line."""
    outcomes = {}
    finished = lag = None
    for name, labels, value in found:
        if name == "calc_service_packets_total" and labels.get("thread") == "main" and value:
            outcomes[labels.get("outcome", "")] = outcomes.get(labels.get("outcome", ""), 0) + int(value)
        elif name == "calc_service_last_finished_packet_id":
            finished = int(value)
        elif name == "calc_service_lag_packets":
            lag = int(value)
    done = ", ".join(f"{count} {outcome.replace('_', ' ')}" for outcome, count in sorted(outcomes.items()))
    return f"packets {done or 'none yet'}; last finished packet {finished}, lag {lag}"


def fetch(address):
    with urllib.request.urlopen(f"http://{address}/metrics", timeout=10) as answer:
        return answer.read().decode()


def last_finished(found):
    return next((int(v) for n, _, v in found if n == "calc_service_last_finished_packet_id"), 0)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("address")
    parser.add_argument("last", nargs="?", type=int, default=0)
    parser.add_argument("--wait", type=float, default=60.0)
    parser.add_argument("--raw", action="store_true")
    args = parser.parse_args(argv)
    deadline = time.monotonic() + args.wait
    while True:
        try:
            text = fetch(args.address)
        except OSError as error:
            print(f"no metrics on {args.address} ({error})")
            return 1
        if args.raw:
            print(text, end="")
            return 0
        found = samples(text)
        if last_finished(found) >= args.last or time.monotonic() >= deadline:
            print(f"its metrics show {summary(found)}")
            return 0
        time.sleep(0.2)


if __name__ == "__main__":
    sys.exit(main())
