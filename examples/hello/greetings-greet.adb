separate (Greetings)
procedure Greet (Name : String) is
begin
   Greeted := Greeted + 1;
   Put_Line ("Hello, " & Name & "! (greeting" & Integer'Image (Greeted) & ")");
end Greet;
