package Words is
   function Count return Integer;
end Words;
