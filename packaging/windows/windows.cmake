# The Windows edition's vedanor.exe: a window program with a wide entry
# (wmain, so arguments keep their Cyrillic), stripped, and without the link
# time in its header, so two builds of one tree are byte for byte the same.
target_link_options(vedanor PRIVATE -municode -mwindows -Wl,--no-insert-timestamp
                    "$<$<CONFIG:Release,MinSizeRel>:-s>")
