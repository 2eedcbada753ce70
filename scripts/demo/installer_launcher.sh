#!/bin/sh
# Stands in for the program that starts Windows executables: says what it was asked to start.
echo "launcher: would start $*"
