# What the source package records of itself, in this file of its sources: its name, its commit,
# and the SHA-256 of each file it holds.
set(paros_record packaging/source-record.txt)
