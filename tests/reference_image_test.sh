#!/bin/sh
# The whole suite on the DOS image built from the core's C++ alone, its
# kernels left out: GMDRV_DOS_IMAGE names it to every back end and gmhost.
# The image must load first, so that the DOS back end cannot quietly drop
# out of the run.
#   reference_image_test.sh SOURCE_DIR IMAGE GMHOST GMTESTS
source_dir=$1
GMDRV_DOS_IMAGE=$2
export GMDRV_DOS_IMAGE
gmhost=$3
gmtests=$4
[ -f "$GMDRV_DOS_IMAGE" ] || { echo "no image at $GMDRV_DOS_IMAGE" >&2; exit 1; }
"$gmhost" run "$source_dir/docs/first.calls" --backend dos > /dev/null ||
    { echo "the image $GMDRV_DOS_IMAGE does not load" >&2; exit 1; }
cd "$source_dir" && exec "$gmtests" --gtest_brief=1
