--  A main function: its result is the program's exit status.

with Ada.Text_IO;
with Values;

function Status return Integer is
begin
   Ada.Text_IO.Put_Line ("status" & Integer'Image (Values.Code));
   return Values.Code;
end Status;
