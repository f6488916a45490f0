#!/usr/bin/env python3
"""Applies a calendar update over an old calendar file as a calendar program
does (RFC 5546): an event replaces the one of its UID when its SEQUENCE is
higher (or equal with a later DTSTAMP); a cancelled one removes it. Prints
each event left as "UID<TAB>start" (and "<TAB>location" when it has one), sorted; exits 3 on a UID twice in a file."""
import sys

from icalendar import Calendar


def events(path):
    with open(path, 'rb') as f:
        cal = Calendar.from_ical(f.read())
    out = {}
    for e in cal.walk('VEVENT'):
        uid = str(e['UID'])
        if uid in out:
            print('duplicate UID %s in %s' % (uid, path), file=sys.stderr)
            sys.exit(3)
        out[uid] = e
    return out


def newer(update, current):
    a, b = int(update.get('SEQUENCE', 0)), int(current.get('SEQUENCE', 0))
    if a != b:
        return a > b
    return update.decoded('DTSTAMP') > current.decoded('DTSTAMP')


store = events(sys.argv[1]) if sys.argv[1] != '-' else {}
for uid, e in events(sys.argv[2]).items():
    current = store.get(uid)
    if current is not None and not newer(e, current):
        continue
    if str(e.get('STATUS', '')).upper() == 'CANCELLED':
        store.pop(uid, None)
    else:
        store[uid] = e
for uid in sorted(store):
    start = store[uid].decoded('DTSTART')
    line = '%s\t%s' % (uid, start.strftime('%Y-%m-%d %H:%M') if hasattr(start, 'hour') else start.isoformat())
    if store[uid].get('LOCATION'):
        line += '\t' + str(store[uid]['LOCATION'])
    print(line)
