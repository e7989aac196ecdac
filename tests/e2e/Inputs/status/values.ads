package Values is
   Code : Integer := 0;
end Values;
