#!/bin/sh
# Fails when one of the programs given loads a Qt Widgets library, itself or through
# another library (ldd).
status=0
for program in "$@"; do
    if ! libraries=$(ldd "$program"); then
        echo "$program: ldd cannot read it"
        status=1
    elif ! echo "$libraries" | grep -q 'libQt6Core'; then
        echo "$program: no Qt library in ldd's list, so the check says nothing"
        status=1
    elif echo "$libraries" | grep -q 'libQt6Widgets'; then
        echo "$program loads Qt Widgets"
        status=1
    fi
done
exit $status
