-- On this engine the table is only ever made by this program, always with
-- its ID (a number the database gives that never goes back): nothing to add.
SELECT 1;
