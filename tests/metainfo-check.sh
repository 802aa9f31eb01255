#!/usr/bin/env bash
# The program's description for the software centres: valid for AppStream (checked offline),
# naming the desktop entry that is installed beside it, with the version being built as its
# newest release.
# Usage: tests/metainfo-check.sh path/to/ID.metainfo.xml VERSION
set -euo pipefail
metainfo=$1
version=$2
data=$(dirname "$metainfo")
id=$(basename "$metainfo" .metainfo.xml)

appstreamcli validate --no-net --explain "$metainfo"
grep -q "<id>$id</id>" "$metainfo" || { echo "identifiant different du nom du fichier : $id"; exit 1; }
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  { echo "entree de bureau non lancee : $id.desktop"; exit 1; }
test -f "$data/$id.desktop" || { echo "entree de bureau absente : $data/$id.desktop"; exit 1; }
newest=$(grep -o '<release version="[^"]*"' "$metainfo" | head -1 | cut -d'"' -f2)
[ "$newest" = "$version" ] || { echo "derniere version $newest, programme $version"; exit 1; }
