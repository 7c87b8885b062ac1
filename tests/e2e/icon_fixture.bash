# Sourced by the end-to-end tests (not a test itself): writes icon files without any program of ours.
#
#   big_icon FILE COUNT   # COUNT images of 256 x 256 at 32 bits (270376 bytes each), random pixels

# Little-endian numbers as raw bytes.
le16() { printf "$(printf '\\x%02x\\x%02x' $(($1 & 255)) $((($1 >> 8) & 255)))"; }
le32() { le16 $(($1 & 65535)); le16 $((($1 >> 16) & 65535)); }

big_icon() {
  local file=$1 count=$2 size=270376 k
  {
    le16 0; le16 1; le16 "$count"
    for ((k = 0; k < count; k++)); do
      printf '\x00\x00\x00\x00'; le16 1; le16 32; le32 $size; le32 $((6 + 16 * count + k * size))
    done
    for ((k = 0; k < count; k++)); do
      le32 40; le32 256; le32 512; le16 1; le16 32; le32 0; le32 $((size - 40)); le32 0; le32 0; le32 0; le32 0
      head -c $((size - 40)) /dev/urandom
    done
  } > "$file"
}
