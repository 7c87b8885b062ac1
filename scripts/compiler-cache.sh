# Sourced by setup.sh and fuzz.sh: compiles go through ccache when it is there, so a
# second build of the same sources (in this clone or in another one) takes seconds.
# Paths are taken relative to the clone, so that clones in other folders share hits.
cache_args=()
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR="$here" CCACHE_NOHASHDIR=1
  cache_args=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
